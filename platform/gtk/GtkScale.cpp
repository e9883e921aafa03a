/*
 * Converts between GTK's logical units and whole logical pixels, and box-filters a screen read in
 * device pixels down to the logical screen.
 */
#include "platform/gtk/GtkScale.h"

#include <algorithm>
#include <cmath>

#include "platform/Dib.h"

namespace gtkscale {

TPoint LogicalPixel(double x, double y) {
  // Floor, not a cast: a position of -0.5 lies in pixel -1, while truncation would give 0 and
  // merge it with the first pixel.
  return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

void ReduceDevicePixels(const std::uint8_t* pixels, int stride, int channels, int deviceWidth,
                        int deviceHeight, int scale, TDib& out) {
  // A scale below 1 would divide by zero below, and fewer than three channels give no RGB to read.
  if (scale < 1 || channels < 3)
    return;
  // A partial block at the edge is skipped: 1001 device columns at scale 2 give 500 logical
  // columns.
  const int width = std::min(out.Width(), deviceWidth / scale);
  const int height = std::min(out.Height(), deviceHeight / scale);
  const int count = scale * scale;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* dst = out.Row(y);
    for (int x = 0; x < width; ++x, dst += 4) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < scale; ++dy) {
        const std::uint8_t* src = pixels + static_cast<std::ptrdiff_t>(y * scale + dy) * stride +
                                  static_cast<std::ptrdiff_t>(x) * scale * channels;
        for (int dx = 0; dx < scale; ++dx, src += channels) {
          sum[0] += src[0];
          sum[1] += src[1];
          sum[2] += src[2];
        }
      }
      // RGB in, BGRA out.
      dst[0] = static_cast<std::uint8_t>((sum[2] + count / 2) / count);
      dst[1] = static_cast<std::uint8_t>((sum[1] + count / 2) / count);
      dst[2] = static_cast<std::uint8_t>((sum[0] + count / 2) / count);
      dst[3] = 255;
    }
  }
}

}  // namespace gtkscale
