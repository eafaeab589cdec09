// The X display Qt's xcb platform is on, and the pieces a connection of one's own to it needs:
// for the requests that cannot go through Qt's connection (waiting for the window manager's
// answer, drawing from another thread).
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace mirolet::platform {

// The name Qt's own connection was opened with (a "-display" argument wins over DISPLAY as it
// stood at start-up), so that a connection of one's own reaches the server that shows Qt's
// windows even when DISPLAY has changed since. None when Qt is not on xcb or does not tell the
// name. Call on the user-interface thread.
std::optional<std::string> QtDisplayName();

struct XcbDisconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// A reply or error of the xcb library, which the caller frees.
struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

}  // namespace mirolet::platform
