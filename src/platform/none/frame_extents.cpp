// Without X11 pieces no window manager is asked: as on X without one, the frame is known once
// the window is shown.
#include "platform/frame_extents.h"

namespace mirolet::platform {

std::optional<QMargins> AskFrameExtents(QWidget&) {
  return std::nullopt;
}

}  // namespace mirolet::platform
