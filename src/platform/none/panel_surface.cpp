// Without X11 pieces no window can be drawn on from another thread: the sweep skips every frame,
// as it does on Qt's other platforms.
#include "platform/panel_surface.h"

namespace mirolet::platform {
namespace {

class NoSurface final : public PanelSurface {
 public:
  bool Put(const QImage&, int, int) override { return false; }
  bool RequestRepaint() override { return false; }
};

}  // namespace

std::optional<NativeWindow> DrawableWindow(WId) {
  return std::nullopt;
}

std::unique_ptr<PanelSurface> OpenPanelSurface(const NativeWindow&) {
  return std::make_unique<NoSurface>();
}

}  // namespace mirolet::platform
