// Text from outside (channel names, messages) laid out and drawn with arbitrary flags, rectangle
// and font: nothing may crash, hang or write outside the canvas.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first eight bytes choose flags, font and rectangle, so inputs with fewer than eight bytes
  // are skipped.
  if (size < 8)
    return 0;
  // Canvas, bitmap and DC are built once and shared by every run, so each run must put the DC's
  // original font back before returning.
  static TDib canvas(64, 32, 24, false);
  static HBITMAP bitmap = CreateBitmapOnDib(&canvas);
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, bitmap);
    return d;
  }();
  UINT flags = 0;
  std::memcpy(&flags, data, 4);
  LOGFONT lf{};
  // A signed byte modulo 40 gives heights from -39 to 39, zero and negative values included.
  lf.lfHeight = static_cast<std::int8_t>(data[4]) % 40;
  // Picks one of eight angles, 450 tenths of a degree apart, from -1800 to 1350; for example 5
  // gives 5 * 450 - 1800 = 450.
  lf.lfEscapement = lf.lfOrientation = (data[5] % 8) * 450 - 1800;
  lf.lfWeight = (data[5] & 0x80) ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = data[5] & 0x40 ? 1 : 0;
  std::strcpy(lf.lfFaceName, (data[5] & 0x20) ? "Courier New" : "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, (data[6] & 1) ? OPAQUE : TRANSPARENT);
  // Signed bytes let the rectangle start left of the canvas or end before it starts; for example
  // data[6] = 0xF0 is -16, giving Left -4.
  TRect r{static_cast<std::int8_t>(data[6]) / 4, 0, static_cast<std::int8_t>(data[7]),
          static_cast<std::int8_t>(data[7]) / 2};
  const char* text = reinterpret_cast<const char*>(data + 8);
  const int length = static_cast<int>(size - 8);
  // The text has no terminating NUL, so the explicit length is all that bounds both calls.
  DrawText(dc, text, length, &r, flags);
  TextOut(dc, r.Left, r.Top, text, length);
  SelectObject(dc, old);
  DeleteObject(font);
  return 0;
}
