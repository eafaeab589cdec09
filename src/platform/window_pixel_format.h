// Whether the busy sweep's frames can go onto a native window as they are: each frame is a QImage
// in Format_RGB32 (32-bit words 0x00RRGGBB in this machine's byte order) put as a Z-pixmap.
#pragma once

#include <cstdint>

namespace mirolet::platform {

// What the X server says about a window's pixels: its depth, the pixmap format of that depth,
// the server's image byte order and the colour masks of the window's visual.
struct WindowPixelFormat {
  int depth = 0;
  int bitsPerPixel = 0;  // 0: the server lists no pixmap format for the depth
  int scanlinePad = 0;
  bool lsbFirst = false;  // the server's image byte order is least significant byte first
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
};

// True when a frame's words are the window's pixels unchanged: depth 24 or 32 held in 32 bits,
// the host's byte order, and red, green and blue in the bytes where the frame has them. Anything
// else (a BGR visual, 16-bit colour) would show wrong colours, so its frames are skipped.
bool TakesRgb32Frames(const WindowPixelFormat& format, bool hostLsbFirst);

}  // namespace mirolet::platform
