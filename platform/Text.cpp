// Font handles, text measurement, text output and the DrawText layout.
#include <cmath>
#include <cstring>

#include "platform/FontFace.h"
#include "platform/Gdi.h"
#include "platform/GdiTable.h"

namespace gdi {
// Declared here for CreateFontIndirect, which hands it ownership of each new font object and
// returns the handle it yields.
HGDIOBJ InsertFontObject(std::unique_ptr<TFontObject> font);
}

using namespace gdi;

namespace {

// Converts tenths of a degree to radians in Composite: 900 tenths times kPi over 1800 gives a
// quarter turn.
constexpr double kPi = 3.14159265358979323846;

// Resolves the face from the logical font on first use and stores it in the font object, so later
// calls on the same font reuse that face instead of looking it up again.
TFontFace& FaceOf(TFontObject& font) {
  if (!font.face)
    font.face = TFontFace::Get(font.logFont);
  return *font.face;
}

// Tab stops fall every eight average character widths, and never less than 1 so that the division
// in Layout cannot be by zero. For example, an average width of 7 gives stops at 56 and 112, so a
// tab met at x = 60 moves to (60 / 56 + 1) * 56 = 112.
int TabWidth(TFontFace& face) {
  return std::max<int>(1, 8 * face.Metrics().tmAveCharWidth);
}

// Pen positions of each character and the total width; tabs advance to the next tab stop
// when expanded, else take no room.
int Layout(TFontFace& face, const std::u32string& text, bool expandTabs,
           std::vector<int>* positions) {
  int x = 0;
  // positions gets one entry per character, tabs included, written before that character's
  // advance. So positions[i] is the left pen edge of character i, which RenderLine relies on.
  if (positions)
    positions->clear();
  for (char32_t c : text) {
    if (positions)
      positions->push_back(x);
    if (c == U'\t') {
      if (expandTabs)
        x = (x / TabWidth(face) + 1) * TabWidth(face);
      continue;
    }
    x += face.Advance(c);
  }
  return x;
}

// An 8-bit coverage buffer stored row by row, width * height bytes. Its origin can be negative
// when glyphs reach left of the pen or above the cell top.
struct TMask {
  int width = 0, height = 0;
  int originU = 0, originV = 0;  // text-space position of the mask's (0, 0)
  std::vector<std::uint8_t> data;
};

// Renders one line into a coverage mask in text space, where (0, 0) is the cell's top-left.
void RenderLine(TFontFace& face, const TFontObject& font, const std::u32string& text,
                bool expandTabs, int prefixIndex, TMask& mask) {
  std::vector<int> pos;
  const int width = Layout(face, text, expandTabs, &pos);
  const TEXTMETRIC& tm = face.Metrics();
  const int baseline = tm.tmAscent;
  // The bounds start as the text cell (layout width by tmHeight) and grow to take in every glyph
  // box. The mask therefore always covers the cell plus any overhang.
  int u0 = 0, v0 = 0, u1 = width, v1 = tm.tmHeight;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\t')
      continue;
    const TGlyph& g = face.Glyph(text[i]);
    if (g.width == 0)
      continue;
    u0 = std::min(u0, pos[i] + g.left);
    u1 = std::max(u1, pos[i] + g.left + g.width);
    v0 = std::min(v0, baseline - g.top);
    v1 = std::max(v1, baseline - g.top + g.height);
  }
  // With the bounds known, the buffer is sized once and zeroed. at() then maps text-space
  // coordinates into it by subtracting the negative-or-zero origin.
  mask.originU = u0;
  mask.originV = v0;
  mask.width = u1 - u0;
  mask.height = v1 - v0;
  mask.data.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
  auto at = [&](int u, int v) -> std::uint8_t& {
    return mask.data[static_cast<std::size_t>(v - v0) * mask.width + (u - u0)];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\t')
      continue;
    const TGlyph& g = face.Glyph(text[i]);
    const int gu = pos[i] + g.left, gv = baseline - g.top;
    for (int y = 0; y < g.height; ++y) {
      const std::uint8_t* src = &g.coverage[static_cast<std::size_t>(y) * g.width];
      std::uint8_t* dst = &at(gu, gv + y);
      for (int x = 0; x < g.width; ++x)
        dst[x] = std::max(dst[x], src[x]);
    }
  }
  // Bars are clipped to the mask's rows and columns. An underline lying below every glyph and
  // below tmHeight is cut off rather than growing the mask.
  auto bar = [&](int from, int to, int top, int thickness) {
    for (int v = top; v < top + thickness; ++v) {
      if (v < v0 || v >= v1)
        continue;
      for (int u = std::max(from, u0); u < std::min(to, u1); ++u)
        at(u, v) = 255;
    }
  };
  if (font.logFont.lfUnderline)
    bar(0, width, baseline + face.UnderlineOffset(), face.UnderlineThickness());
  if (font.logFont.lfStrikeOut) {
    bar(0, width, baseline - face.StrikeOffset(), face.StrikeThickness());
  }
  // The mnemonic underline spans from the marked character's pen position to the next character's
  // position, or to the line width when it is the last character.
  if (prefixIndex >= 0 && static_cast<std::size_t>(prefixIndex) < text.size()) {
    const int from = pos[static_cast<std::size_t>(prefixIndex)];
    const int to = static_cast<std::size_t>(prefixIndex) + 1 < text.size()
                       ? pos[static_cast<std::size_t>(prefixIndex) + 1]
                       : width;
    bar(from, to, baseline + face.UnderlineOffset(), face.UnderlineThickness());
  }
}

// Blends a text-space mask onto the DC: the text-space point (du, dv) lands on the surface
// pivot, rotated counter-clockwise on the screen by the angle (tenths of a degree).
void Composite(TDcObject& dc, const TRegion& clip, const TMask& mask, TPoint pivot, int du, int dv,
               int tenths, COLORREF color) {
  // Nothing is drawn without a target, for a zero-sized mask (such as the cell of empty text), or
  // under an empty clip.
  TDib* dib = dc.Target();
  if (!dib || mask.width == 0 || mask.height == 0 || clip.IsEmpty())
    return;
  // (ou, ov) is the mask's top-left measured from the pivot in text space.
  const int ou = du + mask.originU, ov = dv + mask.originV;
  // Folds the angle into 0..3599, so -900 becomes 2700.
  int angle = tenths % 3600;
  if (angle < 0)
    angle += 3600;
  std::vector<std::uint8_t> row;
  // Unrotated fast path: mask rows map one to one onto surface rows, and each clip span blends
  // straight out of the mask data.
  if (angle == 0) {
    const TRect box =
        Bounds(pivot.X + ou, pivot.Y + ov, mask.width, mask.height).Intersect(clip.Bounds());
    if (box.IsEmpty())
      return;
    // The observer hears of the read before any blending and of the write afterwards, both over
    // the clipped bounding box.
    dc.NotifyRead(box);
    for (int y = box.Top; y < box.Bottom; ++y) {
      // Picks the mask row for surface row y. For example, with pivot.Y = 100 and ov = -2, row y =
      // 98 reads mask row 0.
      const std::uint8_t* src = &mask.data[static_cast<std::size_t>(y - pivot.Y - ov) * mask.width];
      ForEachClipSpan(clip, y, box.Left, box.Right, [&](int a, int b) {
        SpanBlend(*dib, y, a, b, color, src + (a - pivot.X - ou));
      });
    }
    dc.NotifyWrite(box);
    return;
  }
  const double th = angle * kPi / 1800.0;
  double cs = std::cos(th), sn = std::sin(th);
  // Exact quarter turns, so that rotated text keeps its pixels.
  if (angle % 900 == 0) {
    // At 900 tenths, cos(th) comes out near 6e-17 rather than 0. Rounding makes the quarter-turn
    // mapping an exact integer swap.
    cs = std::round(cs);
    sn = std::round(sn);
  }
  // Bounding box of the rotated mask.
  const double cu[4] = {double(ou), double(ou + mask.width), double(ou), double(ou + mask.width)};
  const double cv[4] = {double(ov), double(ov), double(ov + mask.height), double(ov + mask.height)};
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  for (int k = 0; k < 4; ++k) {
    // Forward map from text space to screen offsets. Because y grows downward, a positive angle
    // turns counter-clockwise: at 900, (u, v) = (10, 0) lands at (0, -10), straight up.
    const double x = cu[k] * cs + cv[k] * sn, y = -cu[k] * sn + cv[k] * cs;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
    maxY = std::max(maxY, y);
  }
  const TRect box = TRect{pivot.X + static_cast<int>(std::floor(minX)),
                          pivot.Y + static_cast<int>(std::floor(minY)),
                          pivot.X + static_cast<int>(std::ceil(maxX)),
                          pivot.Y + static_cast<int>(std::ceil(maxY))}
                        .Intersect(clip.Bounds());
  if (box.IsEmpty())
    return;
  dc.NotifyRead(box);
  row.resize(static_cast<std::size_t>(box.Width()));
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right; ++x) {
      // Inverse map: each surface pixel samples its centre, rotated back into text space, and
      // takes the nearest mask texel, or 0 outside the mask. Every covered pixel gets exactly one
      // sample, so no holes appear.
      const double X = x + 0.5 - pivot.X, Y = y + 0.5 - pivot.Y;
      const double u = X * cs - Y * sn, v = X * sn + Y * cs;
      const int i = static_cast<int>(std::floor(u)) - ou, j = static_cast<int>(std::floor(v)) - ov;
      row[static_cast<std::size_t>(x - box.Left)] =
          (i >= 0 && j >= 0 && i < mask.width && j < mask.height)
              ? mask.data[static_cast<std::size_t>(j) * mask.width + i]
              : 0;
    }
    // row holds coverage for the whole box row, and each clip span reads from its own offset into
    // it.
    ForEachClipSpan(clip, y, box.Left, box.Right, [&](int a, int b) {
      SpanBlend(*dib, y, a, b, color, &row[static_cast<std::size_t>(a - box.Left)]);
    });
  }
  dc.NotifyWrite(box);
}

// Draws one line with its cell's top-left at text-space (du, dv) from the surface pivot.
void PaintLine(TDcObject& dc, const TRegion& clip, const std::u32string& text, TPoint pivot, int du,
               int dv, bool expandTabs, int prefixIndex) {
  // The background cell and the glyph mask go through Composite with the same pivot, offset and
  // escapement, so an opaque background turns with the text. The cell is exactly layout width by
  // tmHeight, and overhangs outside it are not filled.
  TFontObject& font = CurrentFont(dc);
  TFontFace& face = FaceOf(font);
  if (dc.state.bkMode == OPAQUE) {
    TMask cell;
    cell.width = Layout(face, text, expandTabs, nullptr);
    cell.height = face.Metrics().tmHeight;
    cell.data.assign(static_cast<std::size_t>(cell.width) * cell.height, 255);
    Composite(dc, clip, cell, pivot, du, dv, font.logFont.lfEscapement, dc.state.bkColor);
  }
  TMask mask;
  RenderLine(face, font, text, expandTabs, prefixIndex, mask);
  Composite(dc, clip, mask, pivot, du, dv, font.logFont.lfEscapement, dc.state.textColor);
}

// A negative length means the text is NUL-terminated. Null text gives an empty view whatever the
// length is.
std::string_view View(const char* text, int length) {
  if (!text)
    return {};
  return length < 0 ? std::string_view(text)
                    : std::string_view(text, static_cast<std::size_t>(length));
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* request) {
  if (!request)
    return nullptr;
  auto f = std::make_unique<TFontObject>();
  f->logFont = *request;
  // Forces a terminator into the copied face name, so a request without one cannot run past the
  // array.
  f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(InsertFontObject(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName) {
  // Value-initialised, so every unset field and the tail of the face name are zero. The flag
  // arguments are normalised to 0/1, and the byte fields are truncated to BYTE.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName)
    std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !metrics)
    return FALSE;
  TFontObject& font = CurrentFont(*dc);
  *metrics = FaceOf(font).Metrics();
  // The face's metrics are returned, but the underline and strike-out flags are overridden from
  // the logical font.
  metrics->tmUnderlined = font.logFont.lfUnderline ? 1 : 0;
  metrics->tmStruckOut = font.logFont.lfStrikeOut ? 1 : 0;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC handle, const char* text, int length, TSize* size) {
  TDcObject* dc = FindDC(handle);
  // Null text is accepted only with length 0, and then measures 0 wide. Tabs are measured
  // unexpanded.
  if (!dc || !size || (!text && length != 0))
    return FALSE;
  TFontFace& face = FaceOf(CurrentFont(*dc));
  size->cx = Layout(face, DecodeUtf8(View(text, length)), false, nullptr);
  size->cy = face.Metrics().tmHeight;
  return TRUE;
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const TRect* rect, const char* text,
                int length, const int* spacing) {
  TDcObject* dc = FindDC(handle);
  // Per-character spacing arrays are not supported and make the call fail.
  if (!dc || spacing || (!text && length > 0))
    return FALSE;
  // o shifts logical coordinates to surface coordinates. The rectangle and the reference point are
  // moved by it before they meet the DC clip.
  const TPoint o = dc->LogicalToSurface();
  TRegion clip = dc->Clip();
  // The opaque fill happens before the empty-text check, so ETO_OPAQUE paints the rectangle even
  // when there is no text.
  if (rect && (options & ETO_OPAQUE)) {
    const TRegion fill = TRegion(rect->Offset(o.X, o.Y)).Intersect(clip);
    if (TDib* dib = dc->Target()) {
      for (const TRect& r : fill.Rects()) {
        for (int yy = r.Top; yy < r.Bottom; ++yy)
          SpanRop2(*dib, yy, r.Left, r.Right, dc->state.bkColor, R2_COPYPEN);
      }
      dc->NotifyWrite(fill.Bounds());
    }
  }
  // This is applied after the fill, so ETO_OPAQUE without ETO_CLIPPED lets glyphs spill outside
  // the rectangle.
  if (rect && (options & ETO_CLIPPED))
    clip = clip.Intersect(rect->Offset(o.X, o.Y));
  const std::u32string decoded = DecodeUtf8(View(text, length));
  if (decoded.empty())
    return TRUE;
  TFontFace& face = FaceOf(CurrentFont(*dc));
  const int width = Layout(face, decoded, false, nullptr);
  const UINT align = dc->state.textAlign;
  int du = 0, dv = 0;
  // TA_CENTER shares a bit with TA_RIGHT, and TA_BASELINE shares one with TA_BOTTOM, so the wider
  // flags are tested first with all their bits. For a width of 101, centring gives du = -50.
  if ((align & TA_CENTER) == TA_CENTER) {
    du = -width / 2;
  } else if (align & TA_RIGHT) {
    du = -width;
  }
  // dv moves from the reference point up to the cell top. Because du and dv are in text space, the
  // alignment turns with the escapement.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    dv = -face.Metrics().tmAscent;
  } else if (align & TA_BOTTOM) {
    dv = -face.Metrics().tmHeight;
  }
  // With ETO_OPAQUE the rectangle already holds the background; the cell is not filled again.
  const int savedMode = dc->state.bkMode;
  if (rect && (options & ETO_OPAQUE))
    dc->state.bkMode = TRANSPARENT;
  // The line is drawn without mnemonic underline. savedMode is restored afterwards so the DC's own
  // mode is left unchanged.
  PaintLine(*dc, clip, decoded, {x + o.X, y + o.Y}, du, dv, false, -1);
  dc->state.bkMode = savedMode;
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, length, nullptr);
}

namespace {

// One laid-out line of DrawText, in logical order until Reorder turns it into visual order.
struct TLine {
  std::u32string text;
  int prefix = -1;  // index of the underlined character, -1 for none
};

// Removes prefix marks: "&x" underlines x, "&&" is a literal "&", a trailing "&" vanishes.
// Returns the index of the first underlined character or -1.
std::u32string StripPrefixes(const std::u32string& in, int& underlined) {
  // For example, "Save && &Exit" becomes "Save & Exit" with underlined = 7. Only the first marked
  // character is recorded; later "&x" pairs still lose their ampersand.
  std::u32string out;
  underlined = -1;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != U'&') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 1 >= in.size())
      break;
    if (in[i + 1] == U'&') {
      out.push_back(U'&');
    } else if (underlined < 0) {
      underlined = static_cast<int>(out.size());
      out.push_back(in[i + 1]);
    } else {
      out.push_back(in[i + 1]);
    }
    ++i;
  }
  return out;
}

// Greedy word wrap of one paragraph; breaks between characters only when a word alone is wider
// than the limit (and the limit is positive).
void Wrap(TFontFace& face, const std::u32string& para, int firstIndex, int prefix, int limit,
          bool expandTabs, std::vector<TLine>& lines) {
  // Each width is measured from the line start, so tab stops count from there.
  auto width = [&](std::size_t from, std::size_t to) {
    return Layout(face, para.substr(from, to - from), expandTabs, nullptr);
  };
  auto push = [&](std::size_t from, std::size_t to) {
    // Trailing blanks do not count.
    while (to > from && (para[to - 1] == U' ' || para[to - 1] == U'\t'))
      --to;
    TLine l;
    l.text = para.substr(from, to - from);
    // prefix indexes the whole text, firstIndex is the paragraph start and from is the line start.
    // For example, 12 - 10 - 0 = 2.
    const int p = prefix - firstIndex - static_cast<int>(from);
    if (prefix >= 0 && p >= 0 && p < static_cast<int>(l.text.size()))
      l.prefix = p;
    lines.push_back(std::move(l));
  };
  std::size_t start = 0;
  // An empty paragraph still yields one empty line, so blank lines take up height.
  if (para.empty()) {
    push(0, 0);
    return;
  }
  while (start < para.size()) {
    std::size_t end = start;  // end of the text that fits
    std::size_t cursor = start;
    bool broke = false;
    while (cursor < para.size()) {
      // Next word: blanks then non-blanks.
      std::size_t next = cursor;
      while (next < para.size() && (para[next] == U' ' || para[next] == U'\t'))
        ++next;
      while (next < para.size() && para[next] != U' ' && para[next] != U'\t')
        ++next;
      // A word is taken if the line up to its end fits, or if the line is still empty. The
      // measured width includes the blanks before the word.
      if (width(start, next) <= limit || end == start) {
        if (width(start, next) > limit && end == start) {
          // The first word of the line does not fit.
          if (limit > 0) {
            // Character break: k begins one character in and grows while the line fits, so each
            // line gets at least one character. For example, with 12-pixel characters and a limit
            // of 30, two characters are kept (24 fits, 36 does not).
            std::size_t k = start + 1;
            while (k < next && width(start, k + 1) <= limit)
              ++k;
            // Leading blanks may precede the word; never produce an empty line.
            end = k;
          } else {
            // With a limit of zero or less, the whole first word goes on its own line.
            end = next;
          }
          broke = true;
          break;
        }
        end = next;
        cursor = next;
        continue;
      }
      broke = true;
      break;
    }
    push(start, end);
    start = end;
    // The blanks at a break are dropped.
    if (broke) {
      while (start < para.size() && (para[start] == U' ' || para[start] == U'\t'))
        ++start;
    } else {
      break;
    }
  }
}

// Shortens a line with "..." so that it fits the width.
void Ellipsize(TFontFace& face, TLine& line, int limit, bool expandTabs) {
  // Characters are dropped from the end until the kept text plus "..." fits. If even "..." alone
  // is too wide, the line becomes just "...". The prefix is cleared when its character was cut.
  if (Layout(face, line.text, expandTabs, nullptr) <= limit)
    return;
  const std::u32string dots = U"...";
  std::u32string keep = line.text;
  while (!keep.empty() && Layout(face, keep + dots, expandTabs, nullptr) > limit)
    keep.pop_back();
  if (line.prefix >= static_cast<int>(keep.size()))
    line.prefix = -1;
  line.text = keep + dots;
}

// Code point ranges treated as right-to-left. Everything else, including digits and blanks, counts
// as left-to-right.
bool IsRtl(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// A visual order for a line: runs of right-to-left script are reversed in place; with a
// right-to-left paragraph direction the runs themselves are laid out from the right.
void Reorder(TLine& line, bool rtlParagraph) {
  std::u32string& t = line.text;
  // order starts as the identity. The visual sequence is a permutation of logical indices, which
  // is later used to move the prefix with its character.
  std::vector<int> order(t.size());
  for (std::size_t i = 0; i < t.size(); ++i)
    order[i] = static_cast<int>(i);
  bool any = false;
  for (char32_t c : t)
    any = any || IsRtl(c);
  // A purely left-to-right line in a left-to-right paragraph is left untouched, prefix included.
  if (!any && !rtlParagraph)
    return;
  // Runs: maximal sequences of one direction; blanks join the run they sit in.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::vector<bool> rtl;
  std::size_t i = 0;
  while (i < t.size()) {
    const bool r = IsRtl(t[i]);
    std::size_t j = i + 1;
    while (j < t.size()) {
      if (IsRtl(t[j]) == r) {
        ++j;
        continue;
      }
      // A blank between two characters of this run's direction stays in the run.
      if (t[j] == U' ') {
        std::size_t k = j;
        while (k < t.size() && t[k] == U' ')
          ++k;
        if (k < t.size() && IsRtl(t[k]) == r) {
          j = k;
          continue;
        }
      }
      break;
    }
    runs.emplace_back(i, j);
    rtl.push_back(r);
    i = j;
  }
  // Run order is reversed while left-to-right runs keep their inner order. For example, logical
  // runs L1 R1 L2 become L2, R1 reversed, L1.
  if (rtlParagraph) {
    std::reverse(runs.begin(), runs.end());
    std::reverse(rtl.begin(), rtl.end());
  }
  std::vector<int> visual;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    std::vector<int> piece(order.begin() + static_cast<std::ptrdiff_t>(runs[k].first),
                           order.begin() + static_cast<std::ptrdiff_t>(runs[k].second));
    if (rtl[k])
      std::reverse(piece.begin(), piece.end());
    visual.insert(visual.end(), piece.begin(), piece.end());
  }
  std::u32string out;
  int prefix = -1;
  for (std::size_t k = 0; k < visual.size(); ++k) {
    out.push_back(t[static_cast<std::size_t>(visual[k])]);
    // The underline index follows its character to the character's new visual position.
    if (visual[k] == line.prefix)
      prefix = static_cast<int>(k);
  }
  t = std::move(out);
  line.prefix = prefix;
}

}  // namespace

int DrawText(HDC handle, const char* text, int length, TRect* rect, UINT format) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !rect || (!text && length != 0))
    return 0;
  TFontFace& face = FaceOf(CurrentFont(*dc));
  const TEXTMETRIC& tm = face.Metrics();
  // The flags are read once. limit, the rectangle width, bounds both wrapping and ellipsis.
  const bool single = format & DT_SINGLELINE;
  const bool expandTabs = format & DT_EXPANDTABS;
  const int limit = rect->Width();

  std::u32string all = DecodeUtf8(View(text, length));
  int prefix = -1;
  if (!(format & DT_NOPREFIX))
    all = StripPrefixes(all, prefix);
  // DT_HIDEPREFIX still strips the marks but draws no underline.
  if (format & DT_HIDEPREFIX)
    prefix = -1;

  std::vector<TLine> lines;
  // Line breaks are dropped, and the prefix moves back once for each break removed before it. So
  // "a\nbc" with the prefix on "c" (index 3) becomes "abc" with the prefix at 2.
  if (single) {
    TLine l;
    const int original = prefix;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == U'\r' || all[i] == U'\n') {
        if (original >= 0 && static_cast<int>(i) < original)
          --prefix;
        continue;
      }
      l.text.push_back(all[i]);
    }
    l.prefix = prefix;
    lines.push_back(std::move(l));
  } else {
    std::size_t start = 0;
    while (true) {
      std::size_t end = start;
      while (end < all.size() && all[end] != U'\r' && all[end] != U'\n')
        ++end;
      const std::u32string para = all.substr(start, end - start);
      if (format & DT_WORDBREAK) {
        Wrap(face, para, static_cast<int>(start), prefix, limit, expandTabs, lines);
      } else {
        TLine l;
        l.text = para;
        const int p = prefix - static_cast<int>(start);
        if (prefix >= 0 && p >= 0 && p < static_cast<int>(para.size()))
          l.prefix = p;
        lines.push_back(std::move(l));
      }
      if (end >= all.size())
        break;
      // CR LF counts as one break, and a lone CR or LF counts as one too. Text that ends with a
      // break gains a final empty line.
      start = end + ((all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n') ? 2 : 1);
    }
  }
  // Ellipsis runs after wrapping and before reordering, so characters are cut from the logical
  // end.
  if (format & DT_END_ELLIPSIS) {
    for (TLine& l : lines)
      Ellipsize(face, l, limit, expandTabs);
  }
  for (TLine& l : lines)
    Reorder(l, format & DT_RTLREADING);

  // The line pitch includes external leading, and the total height is lines times pitch.
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  const int height = static_cast<int>(lines.size()) * lineHeight;
  int widest = 0;
  std::vector<int> widths;
  for (const TLine& l : lines) {
    widths.push_back(Layout(face, l.text, expandTabs, nullptr));
    widest = std::max(widest, widths.back());
  }
  int top = rect->Top;
  // Vertical alignment applies only to single-line text. For example, a rectangle 40 high with
  // 16-pixel lines puts the top 12 below rect->Top.
  if (single && (format & DT_VCENTER)) {
    top = rect->Top + (rect->Height() - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->Bottom - lineHeight;
  }
  // With vertical alignment, the returned height is measured from rect->Top to the text bottom,
  // for example 12 + 16 = 28.
  const int result =
      (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->Top + height : height;
  // Only measures: Left and Top are kept, the rectangle is resized to the widest line and the
  // total height, and nothing is drawn. The result is never below 1.
  if (format & DT_CALCRECT) {
    rect->Right = rect->Left + widest;
    rect->Bottom = rect->Top + height;
    return std::max(result, 1);
  }

  const TPoint o = dc->LogicalToSurface();
  TRegion clip = dc->Clip();
  // With DT_NOCLIP, text may run outside the rectangle and is limited only by the DC clip.
  if (!(format & DT_NOCLIP))
    clip = clip.Intersect(rect->Offset(o.X, o.Y));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    int x = rect->Left;
    if (format & DT_CENTER) {
      // Each line is aligned by its own width. For example, a 37-pixel line in a 100-pixel
      // rectangle starts 31 in.
      x = rect->Left + (rect->Width() - widths[k]) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->Right - widths[k];
    }
    const int y = top + static_cast<int>(k) * lineHeight;
    // Each line is its own pivot with zero offset, so with an escapement every line turns about
    // its own top-left.
    PaintLine(*dc, clip, lines[k].text, {x + o.X, y + o.Y}, 0, 0, expandTabs, lines[k].prefix);
  }
  return std::max(result, 1);
}
