// The X display the sweep's worker connects to: the one Qt's xcb platform is on.
#pragma once

#include <optional>
#include <string>

namespace mirolet::insurance {

// The name Qt's own connection was opened with (a "-display" argument wins over DISPLAY as it
// stood at start-up), so that the worker's connection reaches the server that shows the panel
// even when DISPLAY has changed since. None when Qt is not on xcb or does not tell the name.
// Call on the user-interface thread.
std::optional<std::string> QtDisplayName();

}  // namespace mirolet::insurance
