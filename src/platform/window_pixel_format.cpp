/*
 * Plain comparisons, with no X call: a format left at its defaults already fails on its zero
 * depth, so its frames are skipped.
 */
#include "platform/window_pixel_format.h"

namespace mirolet::platform {

bool TakesRgb32Frames(const WindowPixelFormat& format, bool hostLsbFirst) {
  return (format.depth == 24 || format.depth == 32) && format.bitsPerPixel == 32 &&
         format.scanlinePad == 32 && format.lsbFirst == hostLsbFirst &&
         format.redMask == 0xff0000u && format.greenMask == 0x00ff00u &&
         format.blueMask == 0x0000ffu;
}

}  // namespace mirolet::platform
