/*
 * Builds the weight grid of a text glow and mixes an effect colour into an image through it.
 * BlurTextGrid runs first on the text image to fill the grid. ComposeGlow then reads the same grid
 * for an image of the same width and height, since both index it with stride width + 2. The grid
 * vector is the only state they share, and the caller can reuse it across calls.
 */
#include "skin/paint/TextGlow.h"

#include <algorithm>
#include <cstring>

#include "platform/Assert.h"

namespace {

// Every format other than 32-bit is read as three bytes per pixel.
int BytesPerPixel(const TBitmap& b) {
  return b.PixelFormat() == pf32bit ? 4 : 3;
}

}  // namespace

void BlurTextGrid(const TBitmap& text, int passes, std::vector<std::uint8_t>& grid) {
  const int w = text.Width();
  const int h = text.Height();
  const int stride = w + 2;
  const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2);
  // Growing to twice the need means a reused grid that later meets a slightly larger image need
  // not reallocate. Only the needed prefix is cleared.
  if (grid.size() < needed)
    grid.resize(2 * needed);
  std::memset(grid.data(), 0, needed);
  if (w == 0 || h == 0)
    return;
  const int bpp = BytesPerPixel(text);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* src = text.ScanLine(y);
      // Text row y sits at grid row y + 1, column 1, inside the zero frame.
      std::uint8_t* row = grid.data() + static_cast<std::size_t>(y + 1) * stride + 1;
      for (int x = 0; x < w; ++x) {
        // Lit pixels are reset to 255 on every pass, so repeated passes widen the glow around text
        // that stays at full strength.
        if (src[bpp * x] != 0)
          row[x] = 255;
      }
    }
    for (int y = 1; y <= h; ++y) {
      std::uint8_t* row = grid.data() + static_cast<std::size_t>(y) * stride;
      const std::uint8_t* up = row - stride;
      const std::uint8_t* down = row + stride;
      for (int x = 1; x <= w; ++x)
        row[x] = static_cast<std::uint8_t>((up[x] + down[x] + row[x - 1] + row[x + 1]) >> 2);
    }
  }
}

void ComposeGlow(TBitmap& image, const std::vector<std::uint8_t>& grid, TColor effect,
                 bool overBackground, TColor ground) {
  const int w = image.Width();
  const int h = image.Height();
  const int stride = w + 2;
  P1_ASSERT(grid.size() >= static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2),
            "the glow grid is smaller than the image");
  const int bpp = BytesPerPixel(image);
  const int e[3] = {GetBValue(effect), GetGValue(effect), GetRValue(effect)};
  const int g[3] = {GetBValue(ground), GetGValue(ground), GetRValue(ground)};
  for (int y = 0; y < h; ++y) {
    std::uint8_t* dst = image.ScanLine(y);
    const std::uint8_t* weights = grid.data() + static_cast<std::size_t>(y + 1) * stride + 1;
    for (int x = 0; x < w; ++x) {
      const int m = weights[x];
      std::uint8_t* p = dst + bpp * x;
      for (int k = 0; k < 3; ++k) {
        const int under = overBackground ? p[k] : g[k];
        p[k] = static_cast<std::uint8_t>((under * (255 - m) + e[k] * m) >> 8);
      }
    }
  }
}
