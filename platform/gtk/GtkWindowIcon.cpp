/*
 * Builds the icon list of a GTK window from a BGR or BGRA picture. PixbufOf copies the picture row
 * by row into a new RGBA pixbuf, swapping blue and red and making 24-bit pixels opaque. IconList
 * scales that full pixbuf to each standard size below the picture's capped longer side, then adds
 * that side itself.
 */
#include "platform/gtk/GtkWindowIcon.h"

#include <algorithm>

#include "platform/Dib.h"

namespace gtkicon {

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Our pictures are BGRA with straight alpha (BGR: opaque); pixbufs RGBA, straight as well.
GdkPixbuf* PixbufOf(const TDib& picture) {
  const int width = picture.Width(), height = picture.Height();
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (!pixbuf)
    return nullptr;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const bool alpha = picture.BitsPerPixel() == 32;
  // 24-bit rows are packed three bytes per pixel, and 32-bit rows four.
  const int step = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = picture.Row(y);
    guchar* dst = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, src += step, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = alpha ? src[3] : 255;
    }
  }
  return pixbuf;
}

}  // namespace

GList* IconList(const TDib& picture) {
  if (picture.Width() <= 0 || picture.Height() <= 0 || picture.BitsPerPixel() < 24)
    return nullptr;
  GdkPixbuf* full = PixbufOf(picture);
  if (!full)
    return nullptr;
  const int side = std::max(picture.Width(), picture.Height());
  // A 300 x 150 picture is capped at 256, the largest listed size.
  const int largest = std::min(side, kIconSizes[std::size(kIconSizes) - 1]);
  GList* list = nullptr;
  auto add = [&](int size) {
    // The aspect ratio is kept: 300 x 150 at size 16 gives 16 x 8. The floor of 1 keeps a very
    // thin picture from reaching a zero side.
    const int width = std::max(1, picture.Width() * size / side);
    const int height = std::max(1, picture.Height() * size / side);
    // At the picture's own size, the full pixbuf is shared by taking a reference, so the unref at
    // the end leaves it alive in the list.
    GdkPixbuf* scaled = width == picture.Width() && height == picture.Height()
                            ? GDK_PIXBUF(g_object_ref(full))
                            : gdk_pixbuf_scale_simple(full, width, height, GDK_INTERP_HYPER);
    if (scaled)
      list = g_list_append(list, scaled);
  };
  for (int size : kIconSizes)
    if (size < largest)
      add(size);
  add(largest);
  g_object_unref(full);
  return list;
}

}  // namespace gtkicon
