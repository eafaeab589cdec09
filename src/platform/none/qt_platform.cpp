// Without X11 pieces nothing needs one platform more than another: Qt picks its own.
#include "platform/qt_platform.h"

namespace mirolet::platform {

void ChooseQtPlatform() {}

}  // namespace mirolet::platform
