#pragma once
// Requests to the window manager about a top-level window: what it will add around it (title
// bar, borders), asked for before the window is first mapped, so that its outer size and place
// can be right from the start, also for a window that opens maximised.

#include <QMargins>

#include <optional>

class QWidget;

namespace mirolet::platform {

// The frame the window manager announces for the window (created, not yet mapped), or nothing
// when the platform cannot ask (no X display), there is no window manager, or it does not answer
// such requests.
std::optional<QMargins> AskFrameExtents(QWidget& window);

}  // namespace mirolet::platform
