// Captions in the colours of a skin section, and the text helpers that go with them.
//
// A section gives a text colour, an optional one-pixel contour in four separate colours (left,
// top, right, bottom; -1 leaves a side out) and the same set for the hot state. Disabled text is
// a fixed mix: 40 % of the section's font colour over 60 % of its COLOR. Every writer draws
// through the canvas's font and never fails visibly: without a manager or a section it draws
// plainly (WriteSkinText) or not at all (WriteSectionText).
#pragma once

#include <string>

#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/Types.h"

class TControl;
class TskCommonData;
class TskSkinManager;

// DrawText of the whole string on a device context with what is selected into it. With
// DT_CALCRECT the rectangle receives the text's extent. Returns DrawText's answer.
int DrawTextRect(HDC dc, const std::string& text, TRect& rect, UINT flags);

// DrawText with the canvas's font and font colour; the background is left alone when the
// brush is clear. What it selects stays selected: callers save the context's state around it.
int CanvasDrawText(TCanvas& canvas, const std::string& text, TRect& rect, UINT flags);

// The width of the text's extent in the canvas's font.
int TextWidthOf(TCanvas& canvas, const std::string& text);

// Fits a text into maxWidth pixels of the canvas's font: a text that fits comes back unchanged;
// otherwise characters are taken off its end until the rest followed by "..." fits, and "..."
// is appended unless nothing is left. A maximum of 0 or less gives an empty text. Characters
// are whole UTF-8 sequences, so a shortened text never ends inside a character.
void ShortenText(TCanvas& canvas, const std::string& text, int maxWidth, std::string& out);

// DT_LEFT, DT_RIGHT or DT_CENTER for the alignment, plus DT_VCENTER and DT_EXPANDTABS, adjusted
// for the control's right-to-left mode (mirrored alignment, right-to-left reading).
UINT AlignmentFlags(const TControl& control, TAlignment alignment);

// The caption of a painter that has no control skin data (menus, form captions, hints): needs a
// manager (none means DefaultManager) and a valid section index, else draws nothing. The brush
// becomes clear; disabled text takes the disabled mix, enabled text gets the contour passes and
// then the hot or normal font colour. No clipping, no font change, no DT_NOCLIP added.
void WriteSectionText(TCanvas& canvas, const std::string& text, bool enabled,
                      TskSkinManager* manager, bool hot, int sectionIndex, UINT flags, TRect rect);

// What the caption writer reads of a control's skin binding.
struct TskTextBinding {
  TControl* Control = nullptr;        // whose font the canvas takes; none keeps the canvas's
  TskSkinManager* Manager = nullptr;  // the binding's manager, already resolved (own or default)
  int SectionIndex = -1;              // index in the manager's section table, -1 for none
  std::string SectionName;            // upper case, as bound (WEBBUTTON underlines when hot)
  bool CustomFont = false;            // the control's font colour, no contour
};

// A control's caption: takes the control's font (underlined when hot in section WEBBUTTON),
// clips to the rectangle for the duration of the call and draws with the brush clear.
// Disabled: the disabled mix when the section is valid, else the canvas's colour. Enabled and
// skinned: the contour passes (unless CustomFont), then the hot or normal font colour, with
// DT_NOCLIP added. Enabled without a skin: the canvas's colour, DT_NOCLIP added.
void WriteSkinText(TCanvas& canvas, const std::string& text, bool enabled, bool hot,
                   const TskTextBinding& binding, UINT flags, TRect rect);

// The same for a control's skin binding: its control, manager, section index and name, and
// CustomFont.
void WriteSkinText(TCanvas& canvas, const std::string& text, bool enabled, bool hot,
                   const TskCommonData& data, UINT flags, TRect rect);

// What WriteSkinText reads of a skin binding.
TskTextBinding TextBindingOf(const TskCommonData& data);

// The disabled text colour of a section: LerpColor(FONTCOLOR, COLOR, 0.4).
TColor DisabledTextColor(const TskSkinManager& manager, int sectionIndex);
