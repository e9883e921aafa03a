/*
 * Draws captions in a skin section's colours and provides the GDI text helpers those captions rely
 * on. WriteSkinText and WriteSectionText choose the colours. A disabled caption gets
 * DisabledTextColor's mix. An enabled skinned caption goes through DrawSectionColors, which draws
 * up to four offset contour passes and then the final text. Every pass ends in CanvasDrawText,
 * which selects the canvas's font, colour and background mode into the device context and calls
 * DrawTextRect. The writers wrap their drawing in a TDCStateSaver so those selections, and
 * WriteSkinText's clip region, end with the call.
 */
#include "skin/paint/SkinnedText.h"

#include <array>

#include "framework/Controls.h"
#include "platform/DcSavers.h"
#include "platform/GdiText.h"
#include "skin/paint/ColorMath.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/TskSkinManager.h"

namespace {

constexpr TColor kNoContour = -1;
constexpr double kDisabledTextShare = 0.4;

// The contour passes and the final pass of an enabled caption in a section's colours.
void DrawSectionColors(TCanvas& canvas, const std::string& text, const TskGeneralData& section,
                       bool hot, UINT contourFlags, UINT finalFlags, const TRect& rect) {
  // Index 0 is the fill colour. Indexes 1 to 4 are the left, top, right and bottom contour
  // colours, reached below as side + 1 to line up with kSides.
  const std::array<TColor, 5>& colors = hot ? section.HotFontColor : section.FontColor;
  // Left, top, right, bottom: the text moved one pixel towards that side.
  static constexpr TPoint kSides[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (int side = 0; side < 4; ++side) {
    const TColor c = colors[side + 1];
    // A side equal to kNoContour draws nothing, so with all four sides at -1 only the final pass
    // runs.
    if (c == kNoContour)
      continue;
    canvas.Font().SetColor(c);
    // CanvasDrawText takes the rectangle by non-const reference and rect is const, so each pass
    // draws into its own copy.
    TRect moved = rect.Offset(kSides[side].X, kSides[side].Y);
    CanvasDrawText(canvas, text, moved, contourFlags);
  }
  // The fill is drawn last so it lies over the contour pixels it shares with them.
  canvas.Font().SetColor(colors[0]);
  TRect r = rect;
  CanvasDrawText(canvas, text, r, finalFlags);
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, which the mask 0xC0 isolates.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Trailing continuation bytes go first, then the lead byte before them, so a whole code point is
// removed. For example, "ab" followed by a two-byte character loses both bytes and leaves "ab". A
// string made only of continuation bytes empties out.
void DropLastCharacter(std::string& s) {
  while (!s.empty() && IsContinuationByte(s.back()))
    s.pop_back();
  if (!s.empty())
    s.pop_back();
}

}  // namespace

// With an opaque brush, DrawText fills the text cells with the brush colour. With a clear brush,
// the pixels between the glyphs stay as they were.
int CanvasDrawText(TCanvas& canvas, const std::string& text, TRect& rect, UINT flags) {
  HDC dc = canvas.Handle();
  SelectObject(dc, canvas.Font().Handle());
  SetTextColor(dc, ColorToRGB(canvas.Font().Color()));
  if (canvas.Brush().Style() == bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(canvas.Brush().Color()));
  }
  return DrawTextRect(dc, text, rect, flags);
}

int DrawTextRect(HDC dc, const std::string& text, TRect& rect, UINT flags) {
  // The byte count is passed explicitly, so DrawText does not search for a terminator.
  return DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, flags);
}

int TextWidthOf(TCanvas& canvas, const std::string& text) {
  return canvas.TextExtent(text).cx;
}

void ShortenText(TCanvas& canvas, const std::string& text, int maxWidth, std::string& out) {
  // A width of 0 or less gives an empty result at once. The early return also covers an empty
  // input and a text that already fits.
  out = maxWidth > 0 ? text : std::string();
  if (out.empty() || TextWidthOf(canvas, out) <= maxWidth)
    return;
  // Each trial measures the shortened text plus the ellipsis. Example: with 8 px letters, "..." at
  // 12 px and maxWidth 36, "Hello" (40) is too wide. "Hell..." (44) is too wide, and "Hel..." (36)
  // fits, so the result is "Hel...".
  while (!out.empty() && TextWidthOf(canvas, out + "...") > maxWidth)
    DropLastCharacter(out);
  // If even "..." alone is wider than maxWidth, out ends empty and no ellipsis is added.
  if (!out.empty())
    out += "...";
}

UINT AlignmentFlags(const TControl& control, TAlignment alignment) {
  UINT flags = DT_LEFT;
  if (alignment == taRightJustify)
    flags = DT_RIGHT;
  else if (alignment == taCenter)
    flags = DT_CENTER;
  // DT_VCENTER only has an effect together with DT_SINGLELINE, which these flags do not include.
  return control.DrawTextBiDiModeFlags(flags | DT_VCENTER | DT_EXPANDTABS);
}

TskTextBinding TextBindingOf(const TskCommonData& data) {
  // The order follows TskTextBinding's fields. GetSkinManager already falls back to
  // DefaultManager, so Manager is the resolved one.
  return {data.OwnerControl(), data.GetSkinManager(), data.SkinIndex, data.SkinSection(),
          data.CustomFont()};
}

void WriteSkinText(TCanvas& canvas, const std::string& text, bool enabled, bool hot,
                   const TskCommonData& data, UINT flags, TRect rect) {
  WriteSkinText(canvas, text, enabled, hot, TextBindingOf(data), flags, rect);
}

TColor DisabledTextColor(const TskSkinManager& manager, int sectionIndex) {
  // Precondition: sectionIndex must be valid for the manager. Both writers test IsValidSection
  // before calling.
  const TskGeneralData& section = manager.Tables().GeneralData()[sectionIndex];
  return LerpColor(section.FontColor[0], section.Color, kDisabledTextShare);
}

void WriteSectionText(TCanvas& canvas, const std::string& text, bool enabled,
                      TskSkinManager* manager, bool hot, int sectionIndex, UINT flags, TRect rect) {
  // A null manager falls back to DefaultManager. If that is null too, or the index is invalid,
  // nothing is drawn and the brush is untouched.
  if (!manager)
    manager = DefaultManager;
  if (!manager || !manager->IsValidSection(sectionIndex))
    return;
  // A clear brush puts the DC in TRANSPARENT mode, so an offset contour pass cannot paint a
  // background box over an earlier pass.
  canvas.Brush().SetStyle(bsClear);
  TDCStateSaver saved(canvas.Handle());
  if (!enabled) {
    canvas.Font().SetColor(DisabledTextColor(*manager, sectionIndex));
    CanvasDrawText(canvas, text, rect, flags);
    return;
  }
  // Here the contour and final passes both use the caller's flags unchanged, whereas WriteSkinText
  // adds DT_NOCLIP to its final pass.
  DrawSectionColors(canvas, text, manager->Tables().GeneralData()[sectionIndex], hot, flags, flags,
                    rect);
}

void WriteSkinText(TCanvas& canvas, const std::string& text, bool enabled, bool hot,
                   const TskTextBinding& binding, UINT flags, TRect rect) {
  // Without a control, the canvas keeps the font it already has.
  if (binding.Control)
    canvas.Font().Assign(binding.Control->Font());
  // This is an exact, case-sensitive comparison, and SetSkinSection stores names upper-cased.
  if (hot && binding.SectionName == "WEBBUTTON")
    canvas.Font().SetStyle(canvas.Font().Style() | fsUnderline);
  TDCStateSaver saved(canvas.Handle());
  // The saver is created first, so restoring the DC state removes this clip region too. The region
  // keeps the DT_NOCLIP passes below inside rect.
  IntersectClipRect(canvas.Handle(), rect.Left, rect.Top, rect.Right, rect.Bottom);
  // With an empty text, the brush style stays as the caller left it.
  if (!text.empty())
    canvas.Brush().SetStyle(bsClear);
  const bool skinned = binding.Manager && binding.Manager->IsValidSection(binding.SectionIndex);
  if (!enabled) {
    // A caption never fails loudly; a broken font or context leaves it undrawn.
    try {
      if (skinned)
        canvas.Font().SetColor(DisabledTextColor(*binding.Manager, binding.SectionIndex));
      CanvasDrawText(canvas, text, rect, flags);
    } catch (...) {
    }
    return;
  }
  // CustomFont skips the section colours entirely and draws in the font colour assigned from the
  // control above.
  if (skinned && !binding.CustomFont) {
    DrawSectionColors(canvas, text, binding.Manager->Tables().GeneralData()[binding.SectionIndex],
                      hot, flags, flags | DT_NOCLIP, rect);
    return;
  }
  // Unskinned or custom-font captions are drawn in one pass in the canvas's current font colour.
  CanvasDrawText(canvas, text, rect, flags | DT_NOCLIP);
}
