/*
 * Wraps platform GDI drawing for the framework. TFont, TPen and TBrush each keep a description
 * plus a GDI handle that is created only when first needed. TCanvas selects those handles into a
 * device context before each drawing call. A setter that changes a description deletes the cached
 * handle and fires OnChange; the canvas listens and puts the DC's original object back, so the
 * next drawing call selects a newly made handle. The canvas records each DC's original font, pen
 * and brush the first time it replaces them, and restores them on Deselect, SetHandle or
 * destruction. Colour helpers resolve system colours, and DrawDibOn copies scaled pixel data with
 * an optional key colour or alpha blend.
 */
#include "framework/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/FormReader.h"
#include "framework/Streams.h"
#include "platform/Window.h"

namespace {

// One row of the name-to-colour table that IdentToColor searches.
struct TNamedColor {
  const char* name;
  TColor value;
};

// Searched front to back, so the first matching name wins; names are compared case-insensitively,
// so "CLRED" finds clRed.
constexpr TNamedColor kColors[] = {
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clBlue", clBlue},
    {"clYellow", clYellow},
    {"clGreen", clGreen},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clNavy", clNavy},
    {"clMaroon", clMaroon},
    {"clFuchsia", clFuchsia},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

// Case-insensitive equality of a std::string and a C string; a length mismatch returns false
// before any character is compared.
bool SameText(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The casts to unsigned char keep std::tolower defined for bytes above 127, which would be
    // negative as plain char.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Deletes a cached GDI object and nulls the member, so the owner's Handle() makes it again on next
// use and a second call does nothing.
template <typename T>
void DeleteHandle(T& handle) {
  if (handle)
    DeleteObject(handle);
  handle = nullptr;
}

}  // namespace

// Values with kSystemColorFlag set are resolved through GetSysColor using only the low byte, so
// clBtnFace (flag | 15) becomes the current button-face RGB; any value without the flag, clDefault
// included, is returned unchanged.
TColor ColorToRGB(TColor color) {
  if (color & kSystemColorFlag)
    return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color;
}

// Leaves *color untouched when no table name matches.
bool IdentToColor(const std::string& name, TColor* color) {
  for (const auto& c : kColors) {
    if (SameText(name, c.name)) {
      *color = c.value;
      return true;
    }
  }
  return false;
}

// --- TFont ---------------------------------------------------------------------------------

const TClassInfo& TFont::StaticClassInfo() {
  // Built once, on the first call, by a lambda that registers the published properties the form
  // reader uses to set a TFont from form data.
  static const TClassInfo info = [] {
    TClassInfo i("TFont", &TPersistent::StaticClassInfo());
    publish::Str(i, "Name", &TFont::SetName);
    publish::Int(i, "Height", &TFont::SetHeight);
    publish::Int(i, "Size", &TFont::SetSize);
    publish::Color(i, "Color", &TFont::SetColor);
    // Charset accepts either a bare integer or one of the listed identifiers, which map to their
    // numeric charset values.
    publish::Property<TFont>(i, "Charset", [](TFont& f, const TFormValue& v, TFormReader&) {
      if (v.Kind == TFormValueKind::kInteger) {
        f.SetCharset(static_cast<int>(v.Integer));
      } else {
        f.SetCharset(formvalue::Enum(v, {{"ANSI_CHARSET", 0},
                                         {"DEFAULT_CHARSET", 1},
                                         {"SYMBOL_CHARSET", 2},
                                         {"ARABIC_CHARSET", 178},
                                         {"EASTEUROPE_CHARSET", 238},
                                         {"RUSSIAN_CHARSET", 204}}));
      }
    });
    // Style is read as a set of identifiers whose bits are combined into TFontStyles.
    publish::Property<TFont>(i, "Style", [](TFont& f, const TFormValue& v, TFormReader&) {
      f.SetStyle(formvalue::Set(v, {{"fsBold", fsBold},
                                    {"fsItalic", fsItalic},
                                    {"fsUnderline", fsUnderline},
                                    {"fsStrikeOut", fsStrikeOut}}));
    });
    return i;
  }();
  return info;
}

TFont::TFont() = default;
// Frees the font handle if one was ever created.
TFont::~TFont() {
  DeleteHandle(fHandle);
}

// Every change that alters the GDI font object goes through here: the old handle is dropped first,
// then listeners are told.
void TFont::Modified() {
  DeleteHandle(fHandle);
  Changed();
}

// Setting an equal value returns early, so no handle is dropped and no change notice fires; the
// other setters follow the same pattern.
void TFont::SetName(const std::string& name) {
  if (name == fName)
    return;
  fName = name;
  Modified();
}

void TFont::SetHeight(int height) {
  if (height == fHeight)
    return;
  fHeight = height;
  Modified();
}

// Points and pixels at 96 DPI: size = -height * 72 / 96, rounded.
int TFont::Size() const {
  // Converts the negative pixel height to points, rounding half away from zero: fHeight -11 gives
  // (792 + 48) / 96 = 8.
  return (-fHeight * 72 + (fHeight < 0 ? 48 : -48)) / 96;
}
// Inverse of Size with rounding: 8 points gives -(768 + 36) / 72 = -11, so the default height of
// -11 survives a Size round trip.
void TFont::SetSize(int points) {
  SetHeight(-(points * 96 + 36) / 72);
}

void TFont::SetStyle(TFontStyles style) {
  if (style == fStyle)
    return;
  fStyle = style;
  Modified();
}

// Without Modified the cached handle stays valid; Changed alone still lets a listening canvas
// deselect the font, and SelectFont applies the colour on the next text call.
void TFont::SetColor(TColor color) {
  if (color == fColor)
    return;
  fColor = color;
  Changed();  // the colour is not part of the font object
}

void TFont::SetCharset(int charset) {
  if (charset == fCharset)
    return;
  fCharset = charset;
  Modified();
}

// Fills a LOGFONT from the description only when no cached handle exists; the zeroed struct leaves
// width, escapement, quality and pitch at their defaults.
HFONT TFont::Handle() {
  if (!fHandle) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = fHeight;
    lf.lfWeight = (fStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (fStyle & fsItalic) ? 1 : 0;
    lf.lfUnderline = (fStyle & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (fStyle & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(fCharset);
    // Copies at most size-1 characters, so the zeroed last byte keeps the face name terminated
    // even when the name is longer.
    std::strncpy(lf.lfFaceName, fName.c_str(), sizeof lf.lfFaceName - 1);
    fHandle = CreateFontIndirect(&lf);
  }
  return fHandle;
}

// Copies the whole description, colour included, then calls Modified once, so the copy arrives as
// a single change notice. A source that is not a font is passed to TPersistent::Assign, and
// assigning to itself does nothing.
void TFont::Assign(const TPersistent& source) {
  const auto* f = dynamic_cast<const TFont*>(&source);
  if (!f) {
    TPersistent::Assign(source);
    return;
  }
  if (f == this)
    return;
  fName = f->fName;
  fHeight = f->fHeight;
  fStyle = f->fStyle;
  fColor = f->fColor;
  fCharset = f->fCharset;
  Modified();
}

// --- TPen, TBrush ------------------------------------------------------------------------

const TClassInfo& TPen::StaticClassInfo() {
  static const TClassInfo info("TPen", &TPersistent::StaticClassInfo());
  return info;
}

TPen::~TPen() {
  DeleteHandle(fHandle);
}

void TPen::Modified() {
  DeleteHandle(fHandle);
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == fColor)
    return;
  fColor = color;
  Modified();
}

void TPen::SetWidth(int width) {
  // Widths below 1 are clamped, so SetWidth(0) and SetWidth(-3) both store 1.
  width = std::max(width, 1);
  if (width == fWidth)
    return;
  fWidth = width;
  Modified();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == fStyle)
    return;
  fStyle = style;
  Modified();
}

HPEN TPen::Handle() {
  if (!fHandle) {
    // Indexed by the TPenStyle value, so this order must match the enum: psSolid, psDash, psDot,
    // psClear.
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_NULL};
    fHandle = CreatePen(kStyles[static_cast<int>(fStyle)], fWidth, ColorToRGB(fColor));
  }
  return fHandle;
}

void TPen::Assign(const TPersistent& source) {
  const auto* p = dynamic_cast<const TPen*>(&source);
  if (!p) {
    TPersistent::Assign(source);
    return;
  }
  if (p == this)
    return;
  fColor = p->fColor;
  fWidth = p->fWidth;
  fStyle = p->fStyle;
  Modified();
}

const TClassInfo& TBrush::StaticClassInfo() {
  static const TClassInfo info("TBrush", &TPersistent::StaticClassInfo());
  return info;
}

TBrush::~TBrush() {
  DeleteHandle(fHandle);
}

void TBrush::Modified() {
  DeleteHandle(fHandle);
  Changed();
}

void TBrush::SetColor(TColor color) {
  // Picking a colour also switches a clear brush back to solid, so the early return needs both the
  // same colour and an already solid style.
  if (color == fColor && fStyle == bsSolid)
    return;
  fColor = color;
  fStyle = bsSolid;  // choosing a colour makes the brush paint again
  Modified();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == fStyle)
    return;
  fStyle = style;
  Modified();
}

HBRUSH TBrush::Handle() {
  if (!fHandle) {
    // A clear brush uses the stock null brush, which paints nothing; a solid brush is created with
    // any system colour resolved first.
    fHandle = fStyle == bsClear ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                : CreateSolidBrush(ColorToRGB(fColor));
  }
  return fHandle;
}

// Same pattern as TFont::Assign: one Modified after copying colour and style, base class for other
// source types, nothing on self-assignment.
void TBrush::Assign(const TPersistent& source) {
  const auto* b = dynamic_cast<const TBrush*>(&source);
  if (!b) {
    TPersistent::Assign(source);
    return;
  }
  if (b == this)
    return;
  fColor = b->fColor;
  fStyle = b->fStyle;
  Modified();
}

// --- TCanvas -------------------------------------------------------------------------------

const TClassInfo& TCanvas::StaticClassInfo() {
  static const TClassInfo info("TCanvas", &TPersistent::StaticClassInfo());
  return info;
}

// Each listener puts the DC's original object back and forgets it, so the next Select call records
// the original again and selects the new handle.
TCanvas::TCanvas() {
  // A changed object must not stay selected: its old handle is about to be deleted.
  fFont.OnChange = [this] {
    if (fHandle && fOldFont) {
      ::SelectObject(fHandle, fOldFont);
      fOldFont = nullptr;
    }
  };
  fPen.OnChange = [this] {
    if (fHandle && fOldPen) {
      ::SelectObject(fHandle, fOldPen);
      fOldPen = nullptr;
    }
  };
  fBrush.OnChange = [this] {
    if (fHandle && fOldBrush) {
      ::SelectObject(fHandle, fOldBrush);
      fOldBrush = nullptr;
    }
  };
}

TCanvas::~TCanvas() {
  Deselect();
}

// Restores every remembered original object into the current DC and clears the records; with no DC
// there is nothing to restore.
void TCanvas::Deselect() {
  if (!fHandle)
    return;
  if (fOldFont)
    ::SelectObject(fHandle, fOldFont);
  if (fOldPen)
    ::SelectObject(fHandle, fOldPen);
  if (fOldBrush)
    ::SelectObject(fHandle, fOldBrush);
  fOldFont = fOldPen = fOldBrush = nullptr;
}

HDC TCanvas::Handle() {
  return RequireHandle();
}

// Switching to a different DC first restores the old DC's originals, because those records are
// only valid for the DC they came from.
void TCanvas::SetHandle(HDC dc) {
  if (dc == fHandle)
    return;
  Deselect();
  fHandle = dc;
}

// Asks OnRequireHandle only while no DC is set and keeps what it returns; a null answer leads to
// the exception.
HDC TCanvas::RequireHandle() {
  if (!fHandle && OnRequireHandle)
    fHandle = OnRequireHandle();
  if (!fHandle)
    throw EInvalidOperation("Canvas does not allow drawing");
  return fHandle;
}

// Records the previously selected object only when nothing is recorded yet, so repeated calls keep
// the DC's true original rather than the canvas's own earlier font.
void TCanvas::SelectFont() {
  HDC dc = RequireHandle();
  HGDIOBJ old = ::SelectObject(dc, fFont.Handle());
  if (!fOldFont)
    fOldFont = old;
  ::SetTextColor(dc, ColorToRGB(fFont.Color()));
  // A clear brush makes the text background transparent; otherwise the brush colour fills behind
  // the glyphs.
  if (fBrush.Style() == bsClear) {
    ::SetBkMode(dc, TRANSPARENT);
  } else {
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ColorToRGB(fBrush.Color()));
  }
}

// Same first-only recording as SelectFont, applied to both the pen and the brush.
void TCanvas::SelectPenBrush() {
  HDC dc = RequireHandle();
  HGDIOBJ oldPen = ::SelectObject(dc, fPen.Handle());
  if (!fOldPen)
    fOldPen = oldPen;
  HGDIOBJ oldBrush = ::SelectObject(dc, fBrush.Handle());
  if (!fOldBrush)
    fOldBrush = oldBrush;
}

TPoint TCanvas::PenPos() {
  TPoint p{};
  // Reads the DC's current position, which MoveTo, LineTo and TextOut update.
  GetCurrentPositionEx(RequireHandle(), &p);
  return p;
}

TColor TCanvas::Pixel(int x, int y) {
  // Returns the DC's raw RGB value, never a system-colour value.
  return static_cast<TColor>(::GetPixel(RequireHandle(), x, y));
}
void TCanvas::SetPixel(int x, int y, TColor color) {
  ::SetPixel(RequireHandle(), x, y, ColorToRGB(color));
}

// Leaves the current position at the end of the text, measured with the same font through
// TextWidth.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  SelectFont();
  ::TextOut(fHandle, x, y, text.c_str(), static_cast<int>(text.size()));
  ::MoveToEx(fHandle, x + TextWidth(text), y, nullptr);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  SelectFont();
  // ETO_CLIPPED keeps the glyphs inside rect; ETO_OPAQUE, added unless the brush is clear, fills
  // rect with the background colour that SelectFont took from the brush.
  const UINT options = ETO_CLIPPED | (fBrush.Style() == bsClear ? 0 : ETO_OPAQUE);
  ::ExtTextOut(fHandle, x, y, options, &rect, text.c_str(), static_cast<int>(text.size()), nullptr);
}

TSize TCanvas::TextExtent(const std::string& text) {
  SelectFont();
  TSize size{};
  GetTextExtentPoint32(fHandle, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Uses the brush handle directly, without selecting it into the DC, so the pen and font play no
// part here.
void TCanvas::FillRect(const TRect& rect) {
  HDC dc = RequireHandle();
  ::FillRect(dc, &rect, fBrush.Handle());
}

void TCanvas::FrameRect(const TRect& rect) {
  HDC dc = RequireHandle();
  ::FrameRect(dc, &rect, fBrush.Handle());
}

void TCanvas::Rectangle(const TRect& r) {
  SelectPenBrush();
  ::Rectangle(fHandle, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::MoveTo(int x, int y) {
  ::MoveToEx(RequireHandle(), x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  SelectPenBrush();
  ::LineTo(fHandle, x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  SelectPenBrush();
  ::Polyline(fHandle, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  SelectPenBrush();
  ::Polygon(fHandle, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Ellipse(const TRect& r) {
  SelectPenBrush();
  ::Ellipse(fHandle, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  SelectPenBrush();
  ::RoundRect(fHandle, r.Left, r.Top, r.Right, r.Bottom, cornerWidth, cornerHeight);
}

void TCanvas::Pie(const TRect& r, TPoint s, TPoint e) {
  SelectPenBrush();
  ::Pie(fHandle, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
}

void TCanvas::Arc(const TRect& r, TPoint s, TPoint e) {
  SelectPenBrush();
  ::Arc(fHandle, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
}

// Empty pictures are skipped; otherwise the target is the picture's own size at (x, y), so a 16x16
// picture at (4, 2) gets {4, 2, 20, 18}.
void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  if (graphic.Empty())
    return;
  graphic.Draw(*this, {x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  if (graphic.Empty())
    return;
  graphic.Draw(*this, rect);
}

// Equal sizes use a plain BitBlt and any difference in width or height uses StretchBlt; both apply
// fCopyMode as the raster operation.
void TCanvas::CopyRect(const TRect& d, TCanvas& source, const TRect& s) {
  HDC dc = RequireHandle();
  HDC src = source.Handle();
  if (d.Width() == s.Width() && d.Height() == s.Height()) {
    ::BitBlt(dc, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, fCopyMode);
  } else {
    ::StretchBlt(dc, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, s.Width(),
                 s.Height(), fCopyMode);
  }
}

// --- Pictures ------------------------------------------------------------------------------

void TGraphic::LoadFromFile(const std::string& path) {
  // Opens the file for reading and hands the stream to the subclass's LoadFromStream.
  TFileStream stream(path, fmOpenRead);
  LoadFromStream(stream);
}

// An empty destination or an empty source returns before any GDI object is made.
void DrawDibOn(HDC dc, const TRect& dest, const TDib& source, bool useKey, TColor key,
               bool useAlpha) {
  const int w = dest.Width();
  const int h = dest.Height();
  if (w <= 0 || h <= 0 || source.Width() == 0 || source.Height() == 0)
    return;
  // Work on a copy of what the destination shows, so its clip and origin decide what changes.
  TDib work(w, h, 24, true);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmapOnDib(&work);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // The destination is read back only when some source pixels may be skipped or blended; in the
  // plain case every work pixel is overwritten below.
  if (useKey || useAlpha)
    BitBlt(mem, 0, 0, w, h, dc, dest.Left, dest.Top, SRCCOPY);
  const int bpp = source.BytesPerPixel();
  const BYTE kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
  for (int y = 0; y < h; ++y) {
    // Nearest-neighbour sampling with 64-bit products to avoid overflow: a destination 32 rows
    // high drawn from a 16-row source maps y = 5 to row 5 * 16 / 32 = 2.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.Height() / h);
    const std::uint8_t* srow = source.Row(sy);
    std::uint8_t* drow = work.Row(y);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.Width() / w);
      const std::uint8_t* s = srow + sx * bpp;  // B, G, R[, A]
      std::uint8_t* d = drow + x * 3;
      // The key test needs all three channels to match exactly; a matching pixel keeps the
      // destination's own colour.
      if (useKey && s[0] == kb && s[1] == kg && s[2] == kr)
        continue;
      // Only 32-bit sources blend: with a = 128, white over black gives (255 * 128 + 127) / 255 =
      // 128. Other depths, or useAlpha off, copy B, G and R unchanged.
      if (useAlpha && bpp == 4) {
        const int a = s[3];
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
      } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
  }
  // Writes the finished block back, then restores and frees the memory DC's objects in reverse
  // order of creation.
  BitBlt(dc, dest.Left, dest.Top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}
