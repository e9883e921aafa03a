// The provider's caption buttons: the masks they take from the skin, their layout and drawing
// into the cache, the skin's part of the hit test, their hot and pressed states, the clicks on
// the caption and the skinned window menu.
#include <algorithm>

#include "framework/Menus.h"
#include "platform/WindowPaint.h"
#include "skin/paint/KeyedCopy.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/window/ProviderMenus.h"
#include "skin/window/TskSkinProvider.h"

namespace {

// The left button went down on the hot button and has not left it since.
bool ButtonDown = false;

}  // namespace

// --- caption buttons ---

void TskSkinProvider::FindButtonMasks() {
  // Looks up the mask index of each caption button and of the user-button background; FindMask
  // gives -1 when a key is missing, and every later use checks IsValidMask. GLOBALINFO's
  // BICONCLOSE decides the source: without it, all four masks come from the FORM section; with it,
  // the small SICON set is used for border styles other than bsSingle and bsSizeable, and the
  // large BICON set otherwise.
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || fForm == nullptr)
    return;
  const auto mask = [&](const char* section, const char* key) {
    return manager->FindMask(manager->FindSection(section), section, key);
  };
  BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
  if (BtnCloseData.MaskIndex == -1) {
    // The skin keeps its caption glyphs in the FORM section.
    BtnMinData.MaskIndex = mask("FORM", "BICONMIN");
    BtnMaxData.MaskIndex = mask("FORM", "BICONMAX");
    BtnCloseData.MaskIndex = mask("FORM", "BICONCLOSE");
    BtnHelpData.MaskIndex = mask("FORM", "BICONHELP");
  } else {
    const TBorderStyle bs = fForm->BorderStyle();
    // Every border style except bsSingle and bsSizeable gets the small glyphs; a missing small
    // help glyph falls back to the large one on its own.
    if (bs != bsSingle && bs != bsSizeable) {
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "SICONCLOSE");
      BtnMinData.MaskIndex = mask("GLOBALINFO", "SICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "SICONMAX");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "SICONHELP");
      if (BtnHelpData.MaskIndex == -1)
        BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    } else {
      BtnMinData.MaskIndex = mask("GLOBALINFO", "BICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "BICONMAX");
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    }
    // Only the small-set branch can get here, because the large branch looks up the BICONCLOSE
    // that was already found. Without SICONCLOSE, the whole set goes back to the large masks, so a
    // skin never mixes a missing small close with small min and max.
    if (BtnCloseData.MaskIndex == -1) {
      BtnMinData.MaskIndex = mask("GLOBALINFO", "BICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "BICONMAX");
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    }
  }
  // Looked up whatever the branch; -1 leaves user buttons with no skin background, only their
  // glyphs.
  UserButtonMask = mask("GLOBALINFO", "TITLEBUTTON");
}

// The six Shows/Allows queries all read FormCommandsOf, so they agree with the hit test, which
// reads the same record; a provider with no form answers false.
bool TskSkinProvider::ShowsClose() const {
  return fForm != nullptr && FormCommandsOf(*fForm).ShowsClose;
}

bool TskSkinProvider::ShowsMax() const {
  return fForm != nullptr && FormCommandsOf(*fForm).ShowsMax;
}

bool TskSkinProvider::ShowsMin() const {
  return fForm != nullptr && FormCommandsOf(*fForm).ShowsMin;
}

bool TskSkinProvider::AllowsMax() const {
  return fForm != nullptr && FormCommandsOf(*fForm).AllowsMax;
}

bool TskSkinProvider::AllowsMin() const {
  return fForm != nullptr && FormCommandsOf(*fForm).AllowsMin;
}

bool TskSkinProvider::AllowsRestore() const {
  return fForm != nullptr && FormCommandsOf(*fForm).AllowsRestore;
}

// All system buttons share the close glyph's height. A bitmap mask stacks two rows of states, so
// half its height is used; a region mask is split into MaskType + 1 rows. For example, R 42 high
// with MaskType 1 gives 21. Without a valid close mask the default is 21.
int TskSkinProvider::ButtonHeight() const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || !manager->IsValidMask(BtnCloseData.MaskIndex))
    return 21;
  const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(BtnCloseData.MaskIndex)];
  if (m.Bmp)
    return m.Bmp->Height() / 2;
  return m.R.Height() / (m.MaskType + 1);
}

// Width of one state image; ImageCount is clamped to 1 so a zero count cannot divide by zero. For
// example, a 63-wide strip of 3 images gives 21.
int TskSkinProvider::ButtonWidth(const TFrameButtonData& data) const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || !manager->IsValidMask(data.MaskIndex))
    return 21;
  const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(data.MaskIndex)];
  const int count = std::max<int>(1, m.ImageCount);
  return (m.Bmp ? m.Bmp->Width() : m.R.Width()) / count;
}

int TskSkinProvider::UserButtonWidth(const TskTitleButton& button) const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  int maskWidth = 21;
  if (manager != nullptr && manager->IsValidMask(UserButtonMask)) {
    const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(UserButtonMask)];
    maskWidth = (m.Bmp ? m.Bmp->Width() : m.R.Width()) / std::max<int>(1, m.ImageCount);
  }
  // The glyph gets 2 pixels of margin. A 16-wide glyph against a 21-wide mask gives max(18, 21) =
  // 21; an empty glyph always yields the mask width (21 by default).
  const int glyphWidth = button.Glyph().Empty() ? 0 : button.Glyph().Width() + 2;
  return std::max(glyphWidth, maskWidth);
}

// System buttons count only when the close button shows; the help button is then added on biHelp
// alone. Each button adds the skin's BISpace. For example, close, max and min at 21 each with
// spacing 2 give 69, plus each user button.
int TskSkinProvider::CaptionButtonsWidth() const {
  if (fForm == nullptr)
    return 0;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const int space = manager != nullptr ? manager->SkinData().BISpace : 0;
  int width = 0;
  if (ShowsClose()) {
    width += ButtonWidth(BtnCloseData) + space;
    if (ShowsMax())
      width += ButtonWidth(BtnMaxData) + space;
    if (ShowsMin())
      width += ButtonWidth(BtnMinData) + space;
    if (fForm->BorderIcons() & biHelp)
      width += ButtonWidth(BtnHelpData) + space;
  }
  for (int i = 0; i < fTitleButtons.Count(); ++i)
    width += UserButtonWidth(*fTitleButtons.Items(i)) + space;
  return width;
}

// Lays out one button leftwards from x, its right edge, and writes the bounds even when nothing
// can be painted. On return x holds the next button's right edge. Mode 2 goes to PaintGlyphState
// for an inactive form or a disabled button, and 1 otherwise.
void TskSkinProvider::PlaceButton(TFrameButtonData& data, int& x, int maskIndex, bool enabled,
                                  int width) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const int space = manager != nullptr ? manager->SkinData().BISpace : 0;
  const int w = width >= 0 ? width : ButtonWidth(data);
  const int h = ButtonHeight();
  data.Bounds.Right = x;
  data.Bounds.Left = x - w;
  // Centres the button on the frame-plus-caption height: caption 23, frame 4, h 21 gives Top (27 -
  // 21) / 2 = 3. Buttons lower than 16 drop 2 more pixels.
  data.Bounds.Top = (CaptionBandHeight() + FrameThickY() - h) / 2 + (h < 16 ? 2 : 0);
  data.Bounds.Bottom = data.Bounds.Top + h;
  if (manager != nullptr && manager->IsValidMask(maskIndex) && fSkinData.CacheBmp() != nullptr) {
    const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(maskIndex)];
    const int mode = (!fFormIsActive || !enabled) ? 2 : 1;
    PaintGlyphState(fSkinData.CacheBmp(), {data.Bounds.Left, data.Bounds.Top}, data.BtnState, m,
                    mode);
  }
  x = data.Bounds.Left - space;
}

// Rebuilds the whole button row in the cache. The clean caption is restored from ButtonsBackup
// first, so glyphs from an earlier layout do not remain. The system buttons go first, then the
// user buttons, all moving leftwards from the right frame edge.
void TskSkinProvider::DrawCaptionButtons() {
  if (!FramePresent() || fSkinData.CacheBmp() == nullptr)
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr)
    return;
  // The first right edge sits inside the frame, one spacing in: window 400, frame 4, BISpace 2
  // gives 394.
  int x = WindowWidth() - FrameThickX() - manager->SkinData().BISpace;
  RestoreButtonsBackup();
  // Empty bounds mark a button as not laid out; SkinHitTest and RedrawOneButton skip it, so a
  // button hidden since the last layout cannot be hit or redrawn.
  for (TFrameButtonData* b : {&BtnCloseData, &BtnMaxData, &BtnMinData, &BtnHelpData})
    b->Bounds = {};
  if (fForm->BorderIcons() & biSystemMenu)
    DrawSystemButtons(x);
  // The user buttons, left of the system buttons in collection order.
  const bool userMask = manager->IsValidMask(UserButtonMask);
  for (int i = 0; i < fTitleButtons.Count(); ++i) {
    TskTitleButton& button = *fTitleButtons.Items(i);
    // A button without the skin background gets mask -1. PlaceButton then only sets its bounds,
    // and the glyph alone is drawn.
    button.Data.MaskIndex = button.UseSkinData() && userMask ? UserButtonMask : -1;
    PlaceButton(button.Data, x, button.Data.MaskIndex, button.Enabled(), UserButtonWidth(button));
    DrawUserGlyph(button, false);
  }
}

// Draws a user button's glyph centred in its bounds over whatever the cache holds there. A pressed
// glyph moves one pixel right and down. For example, a 16-wide glyph in 21-wide bounds starts 2
// pixels in, or 3 when pressed.
void TskSkinProvider::DrawUserGlyph(const TskTitleButton& button, bool pressed) {
  TBitmap* cache = fSkinData.CacheBmp();
  if (cache == nullptr || button.Glyph().Empty())
    return;
  TBitmap glyph;
  glyph.Assign(button.Glyph());
  glyph.SetPixelFormat(pf24bit);
  // The glyph's bottom-left pixel is its see-through colour.
  const std::uint8_t* p = glyph.ScanLine(glyph.Height() - 1);
  // A 24-bit scan line stores blue, green, red, so the bytes are reordered into a TColor with red
  // in the low byte.
  const TColor key = static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
  const TRect& b = button.Data.Bounds;
  const int shift = pressed ? 1 : 0;
  CopyBitmapKeyed(*cache, glyph, b.Left + (b.Width() - glyph.Width()) / 2 + shift,
                  b.Top + (b.Height() - glyph.Height()) / 2 + shift, key);
}

// Places close, max, min and help from right to left. Close needs only a valid mask, not
// ShowsClose. A maximized max button and an iconic min button take the restore glyph, BICONNORM
// from GLOBALINFO or else FORM, and are enabled by AllowsRestore. The manager must be non-null;
// DrawCaptionButtons checks it.
void TskSkinProvider::DrawSystemButtons(int& x) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const auto restoreMask = [&] {
    const int global = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO",
                                         "BICONNORM");
    return global != -1 ? global : manager->FindMask(manager->FindSection("FORM"), "FORM",
                                                     "BICONNORM");
  };
  if (manager->IsValidMask(BtnCloseData.MaskIndex))
    PlaceButton(BtnCloseData, x, BtnCloseData.MaskIndex, true);
  if (ShowsMax() && manager->IsValidMask(BtnMaxData.MaskIndex)) {
    if (Maximized())
      PlaceButton(BtnMaxData, x, restoreMask(), AllowsRestore());
    else
      PlaceButton(BtnMaxData, x, BtnMaxData.MaskIndex, AllowsMax());
  }
  if (ShowsMin() && manager->IsValidMask(BtnMinData.MaskIndex)) {
    if (Iconic())
      PlaceButton(BtnMinData, x, restoreMask(), AllowsRestore());
    else
      PlaceButton(BtnMinData, x, BtnMinData.MaskIndex, AllowsMin());
  }
  if ((fForm->BorderIcons() & biHelp) && manager->IsValidMask(BtnHelpData.MaskIndex))
    PlaceButton(BtnHelpData, x, BtnHelpData.MaskIndex, true);
}

// The four system ids map to their own records. Any other id is looked up as a user button, so ids
// outside the collection, such as kButtonNone, give null.
TFrameButtonData* TskSkinProvider::ButtonData(int id) {
  switch (id) {
    case kButtonClose:
      return &BtnCloseData;
    case kButtonMax:
      return &BtnMaxData;
    case kButtonMin:
      return &BtnMinData;
    case kButtonHelp:
      return &BtnHelpData;
    default: {
      TskTitleButton* button = UserButton(id);
      return button != nullptr ? &button->Data : nullptr;
    }
  }
}

TskTitleButton* TskSkinProvider::UserButton(int id) const {
  // User button ids follow kUserButtonBase in collection order; the index is range-checked, so a
  // stale id gives null.
  const int i = id - kUserButtonBase;
  return i >= 0 && i < fTitleButtons.Count() ? fTitleButtons.Items(i) : nullptr;
}

// Repaints one button after a state change without recomposing the caption. It is skipped when the
// button has no bounds or reaches back over the icon.
void TskSkinProvider::RedrawOneButton(int id) {
  TFrameButtonData* data = ButtonData(id);
  TBitmap* cache = fSkinData.CacheBmp();
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (data == nullptr || cache == nullptr || manager == nullptr || data->Bounds.IsEmpty() ||
      data->Bounds.Left <= IconRect().Right)
    return;
  // The clean caption behind the button, then the button's image over it.
  const int backupLeft = WindowWidth() - fButtonsBackup.Width() - 1;
  const TRect b = data->Bounds;
  if (!fButtonsBackup.Empty()) {
    CopyPixels(*cache, b.Left, b.Top, fButtonsBackup, b.Left - backupLeft, b.Top, b.Width(),
               std::min(b.Height(), fButtonsBackup.Height() - b.Top));
  }
  if (TskTitleButton* button = UserButton(id)) {
    if (button->UseSkinData() && manager->IsValidMask(UserButtonMask)) {
      const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(UserButtonMask)];
      // The dimmed mode is used only for a user button in normal state on an inactive form; hot
      // and pressed always draw normally.
      const int mode = (data->BtnState == 0 && !fFormIsActive) ? 2 : 1;
      PaintGlyphState(cache, {b.Left, b.Top}, data->BtnState, m, mode);
    }
    DrawUserGlyph(*button, data->BtnState == 2);
    CopyButtonToWindow(b);
    return;
  }
  // The glyph is chosen again from the window state. A maximized max button shows the GLOBALINFO
  // restore glyph. An iconic min button shows restore, falling back to the form's own skin
  // section. An iconic max button shows max. Close, help and a normal min button stay enabled.
  int mask = data->MaskIndex;
  bool enabled = true;
  if (id == kButtonMax && Maximized()) {
    mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "BICONNORM");
    enabled = AllowsRestore();
  } else if (id == kButtonMin && Iconic()) {
    mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "BICONNORM");
    if (mask == -1)
      mask = manager->FindMask(fSkinData.SkinIndex, fSkinData.SkinSection(), "BICONNORM");
  } else if (id == kButtonMax && Iconic()) {
    mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "BICONMAX");
    if (mask == -1)
      mask = manager->FindMask(fSkinData.SkinIndex, fSkinData.SkinSection(), "BICONMAX");
    enabled = AllowsMax();
  } else if (id == kButtonMax) {
    enabled = AllowsMax();
  }
  if (manager->IsValidMask(mask)) {
    const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(mask)];
    // This reduces to "disabled, or normal state on an inactive form". A hot or pressed enabled
    // button on an inactive form still draws with mode 1.
    const int mode = ((!enabled || data->BtnState == 0) && (!enabled || !fFormIsActive)) ? 2 : 1;
    PaintGlyphState(cache, {b.Left, b.Top}, data->BtnState, m, mode);
  }
  CopyButtonToWindow(b);
}

void TskSkinProvider::CopyButtonToWindow(const TRect& b) {
  TBitmap* cache = fSkinData.CacheBmp();
  // The cache is in window coordinates, so the same rectangle is copied to the window DC; SaveDC
  // and RestoreDC leave the DC's state as it was.
  if (cache == nullptr || !fForm->HandleAllocated())
    return;
  HDC dc = GetWindowDC(fForm->Handle());
  if (dc == nullptr)
    return;
  const int level = SaveDC(dc);
  BitBlt(dc, b.Left, b.Top, b.Width(), b.Height(), cache->Canvas().Handle(), b.Left, b.Top,
         SRCCOPY);
  RestoreDC(dc, level);
  ReleaseDC(fForm->Handle(), dc);
}

// --- hit testing and button states ---

LRESULT TskSkinProvider::SkinHitTest(TPoint screen) {
  // Works in window coordinates. Only points inside the row of the button height, centred as
  // PlaceButton centres it without its small-button shift, can hit the icon or a button.
  TRect window;
  GetWindowRect(fForm->Handle(), &window);
  const TPoint pt{screen.X - window.Left, screen.Y - window.Top};
  const int height = ButtonHeight();
  const int y0 = (FrameThickY() + CaptionBandHeight() - height) / 2;
  if (pt.Y >= y0 && pt.Y <= y0 + height) {
    const TRect icon = IconRect();
    // The icon counts across its width starting at the frame edge. The hit marks HTSYSMENU as hot,
    // so WM_NCLBUTTONDOWN opens the window menu.
    if (IconShown() && pt.X >= FrameThickX() && pt.X <= FrameThickX() + icon.Width()) {
      MakeButtonHot(HTSYSMENU);
      return HTSYSMENU;
    }
    // The buttons in layout order; their positions decide the id.
    const TskFormCommands c = FormCommandsOf(*fForm);
    const bool help = (fForm->BorderIcons() & biHelp) != 0;
    std::vector<int> order;
    // Close is a candidate only when the window menu exists. The position is 1-based, so 0 means
    // no system button matched.
    if (c.ShowsClose && fSystemMenu)
      order.push_back(kButtonClose);
    if (c.ShowsMax)
      order.push_back(kButtonMax);
    if (c.ShowsMin)
      order.push_back(kButtonMin);
    if (help)
      order.push_back(kButtonHelp);
    int position = 0;
    // The first button whose bounds contain x wins. Bounds are inclusive on both sides, so at a
    // shared edge the earlier one in the list takes the point.
    for (std::size_t i = 0; i < order.size() && position == 0; ++i) {
      const TRect& b = ButtonData(order[i])->Bounds;
      if (!b.IsEmpty() && pt.X >= b.Left && pt.X <= b.Right)
        position = static_cast<int>(i) + 1;
    }
    if (position == 0) {
      // The user buttons; a disabled one counts as caption.
      for (int i = 0; i < fTitleButtons.Count(); ++i) {
        const TskTitleButton& button = *fTitleButtons.Items(i);
        const TRect& b = button.Data.Bounds;
        if (!b.IsEmpty() && pt.X >= b.Left && pt.X <= b.Right) {
          if (!button.Enabled())
            return HTCAPTION;
          MakeButtonHot(kUserButtonBase + i);
          return kUserButtonBase + i;
        }
      }
      return HTCAPTION;
    }
    // A button that cannot act counts as caption.
    int id = HTCAPTION;
    switch (order[static_cast<std::size_t>(position) - 1]) {
      case kButtonClose:
        id = kButtonClose;
        break;
      case kButtonMax:
        // Max acts when maximizing is allowed, or when restore is allowed and the window is not
        // minimized.
        id = (c.AllowsMax || (c.AllowsRestore && !Iconic())) ? kButtonMax : HTCAPTION;
        break;
      case kButtonMin:
        // Min always acts on a minimized window, where it restores; otherwise it needs AllowsMin.
        id = (Iconic() || c.AllowsMin) ? kButtonMin : HTCAPTION;
        break;
      default:
        id = kButtonHelp;
        break;
    }
    if (id != HTCAPTION) {
      MakeButtonHot(id);
      return id;
    }
    return HTCAPTION;
  }
  // The grip's size comes from the GRIPIMAGE mask, a bitmap taken as 3 images across and 2 down.
  // With cache 400x300, a 16x16 grip and frame 4, points right of x 380 and below y 280 answer
  // HTBOTTOMRIGHT.
  if (fGripMode == gmRightBottom) {
    const TBitmap* cache = fSkinData.CacheBmp();
    TskSkinManager* manager = fSkinData.GetSkinManager();
    const int gi = manager != nullptr ? manager->FindMask(manager->FindSection("GLOBALINFO"),
                                                          "GLOBALINFO", "GRIPIMAGE")
                                      : -1;
    if (cache != nullptr && manager != nullptr && manager->IsValidMask(gi)) {
      const TskMaskData& grip = manager->Tables().Masks()[static_cast<std::size_t>(gi)];
      const TSize size = MaskStateImageSize(grip);
      const int gx = cache->Width() - (grip.Bmp ? grip.Bmp->Width() / 3 : size.cx) - FrameThickX();
      const int gy =
          cache->Height() - (grip.Bmp ? grip.Bmp->Height() / 2 : size.cy) - FrameThickY();
      if (pt.Y > gy && pt.X > gx) {
        MakeButtonHot(kButtonNone);
        return HTBOTTOMRIGHT;
      }
    }
  }
  MakeButtonHot(kButtonNone);
  // On a maximized window, the outer 2 pixels at the left and top and 4 at the right and bottom
  // answer HTTRANSPARENT, so the hit passes to what lies beneath. At width 800, x 796 and beyond
  // is affected.
  if (Maximized() && !(pt.X >= 2 && pt.Y >= 2 && pt.X < window.Width() - 4 &&
                       pt.Y < window.Height() - 4))
    return HTTRANSPARENT;
  // 0 tells WmNcHitTest to ask the saved window procedure.
  return 0;
}

// Returns at once for the current hot id, so repeated hit tests over one button do not redraw it.
// The old button goes back to normal before the new one turns hot.
void TskSkinProvider::MakeButtonHot(int id, bool repaint) {
  if (id == HotButton)
    return;
  if (TFrameButtonData* old = ButtonData(HotButton)) {
    old->BtnState = 0;
    if (repaint)
      RedrawOneButton(HotButton);
  }
  HotButton = id;
  // A hot change cancels a press in progress. The button-up handlers act only while ButtonDown, so
  // pressing one button and releasing over another does nothing.
  ButtonDown = false;
  if (TFrameButtonData* hot = ButtonData(id)) {
    hot->BtnState = 1;
    if (repaint)
      RedrawOneButton(id);
    // The button must go back to normal when the mouse leaves the window from it.
    if (fForm->HandleAllocated()) {
      TRACKMOUSEEVENT track{};
      track.cbSize = sizeof(track);
      track.dwFlags = TME_LEAVE | TME_NONCLIENT;
      track.hwndTrack = fForm->Handle();
      TrackMouseEvent(&track);
    }
  }
}

// Presses a button: the previous hot button is drawn normal and this one drawn pressed. A max
// button that can neither maximize nor restore clears the hot id and draws nothing.
void TskSkinProvider::MakeButtonPressed(int id) {
  if (id != HotButton) {
    if (TFrameButtonData* old = ButtonData(HotButton)) {
      old->BtnState = 0;
      RedrawOneButton(HotButton);
    }
  }
  HotButton = id;
  if (id == kButtonMax && !(AllowsMax() || (Maximized() && AllowsRestore()))) {
    HotButton = kButtonNone;
    return;
  }
  if (TFrameButtonData* data = ButtonData(id))
    data->BtnState = 2;
  // Set after the redraw state, so only a press that reached a real button arms the button-up
  // action.
  ButtonDown = true;
  RedrawOneButton(id);
}

// --- the window menu ---

TPoint TskSkinProvider::SystemMenuPoint() const {
  TRect window;
  GetWindowRect(fForm->Handle(), &window);
  // In screen coordinates: the left frame edge, below the top frame, the form's BorderWidth and
  // the icon's height.
  return {window.Left + FrameThickX(),
          window.Top + FrameThickY() + fForm->BorderWidth() + IconSize().cy};
}

void TskSkinProvider::BuildSkinList() {
  TMenuItem& items = fSystemMenu->Items();
  // A list left from an earlier popup, the SkinSelectItem root and its separator at the top, is
  // removed first, so repeated popups do not stack lists.
  if (items.Count() > 0 && items.Items(0)->Name() == "SkinSelectItem") {
    items.Delete(0);
    if (items.Count() > 0 && items.Items(0)->IsLine())
      items.Delete(0);
  }
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr)
    return;
  TStringList names;
  manager->GetSkinNames(names, skBoth);
  // With no skins known, the menu shows without the list.
  if (names.Count() == 0)
    return;
  // The items are owned by the window menu and are freed with it.
  auto* root = new TMenuItem(fSystemMenu.get());
  root->SetCaption("Available skins");
  root->SetName("SkinSelectItem");
  items.Insert(0, root);
  auto* separator = new TMenuItem(fSystemMenu.get());
  separator->SetCaption("-");
  items.Insert(1, separator);
  for (int i = 0; i < names.Count(); ++i) {
    auto* item = new TMenuItem(fSystemMenu.get());
    item->SetCaption(names.Get(i));
    item->SetName("SkinSelectItem" + std::to_string(i));
    item->SetRadioItem(true);
    item->SetChecked(names.Get(i) == manager->SkinName());
    // Every 20th item starts a new menu column: items 20, 40 and so on.
    if (i > 0 && i % 20 == 0)
      item->SetBreak(mbBreak);
    item->OnClick = [manager, item](TObject*) {
      std::string name = item->Caption();
      // Every '&' is removed from the caption before it is used as the skin name.
      name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
      manager->SetSkinName(name);
    };
    root->Add(item);
  }
}

void TskSkinProvider::PopupSystemMenu(int x, int y) {
  if (!fSystemMenu)
    return;
  // Built on each popup, so the check mark follows the current skin.
  if (fMakeSkinMenu)
    BuildSkinList();
  fSystemMenu->RefreshItems();
  // Drawn by the skin while the form is skinned, by the platform otherwise.
  InitProviderMenus(*this, fSystemMenu.get(), Skinned());
  fSystemMenu->SetPopupComponent(fForm);
  fSystemMenu->Popup(x, y);
}

// --- caption buttons, icon and caption clicks ---

void TskSkinProvider::WmNcHitTest(TMessage& m) {
  // Without a caption band or a window, the skin has nothing to test, and the form's own hit test
  // answers.
  if (CaptionBandHeight() == 0 || !fForm->HandleAllocated()) {
    fSavedWndProc(m);
    return;
  }
  const LRESULT code =
      SkinHitTest({GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
  // For 0 and HTCAPTION, the window's own code (caption, frame edges, client) stands, and any hot
  // button is cleared. Skin codes replace the default entirely.
  if (code == 0 || code == HTCAPTION) {
    fSavedWndProc(m);
    MakeButtonHot(kButtonNone);
    return;
  }
  m.Result = code;
}

void TskSkinProvider::WmNcLButtonDown(TMessage& m) {
  // WParam is the hit code returned for the press point; the system button ids equal the standard
  // HT codes.
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  switch (hit) {
    case HTSYSMENU: {
      MakeButtonHot(kButtonNone);
      const TPoint p = SystemMenuPoint();
      PopupSystemMenu(p.X, p.Y);
      return;
    }
    case kButtonMin:
    case kButtonMax:
    case kButtonClose:
    case kButtonHelp:
      // The skin tracks its own buttons; the window's default does not.
      MakeButtonPressed(static_cast<int>(hit));
      return;
    default:
      break;
  }
  if (TskTitleButton* button = UserButton(static_cast<int>(hit))) {
    MakeButtonPressed(static_cast<int>(hit));
    if (button->OnMouseDown)
      button->OnMouseDown(button, mbLeft, 0, GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    return;
  }
  if (Iconic()) {
    // A minimized window can be dragged by any point.
    SendMessage(fForm->Handle(), WM_SYSCOMMAND, SC_DRAGMOVE, m.LParam);
    return;
  }
  MakeButtonHot(kButtonNone);
  if (Maximized() && hit == HTCAPTION) {
    // A maximized window does not move.
    if (!fForm->Active())
      fForm->SetFocus();
    return;
  }
  // Frame-edge resizing and caption moves of a normal window go to the default handling.
  fSavedWndProc(m);
}

void TskSkinProvider::WmNcLButtonUp(TMessage& m) {
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  const HWND hwnd = fForm->Handle();
  // A client-area button-up is routed here too; mapping its code to 0 keeps it away from the
  // caption buttons.
  const bool nonClient = m.Msg == WM_NCLBUTTONUP;
  switch (nonClient ? hit : 0) {
    case kButtonHelp:
      // Help acts only for a press that began on it; the non-client area is repainted afterwards.
      if (ButtonDown) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        MakeButtonHot(kButtonNone);
        if (fSystemMenu)
          fSystemMenu->RefreshItems();
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
      } else {
        MakeButtonHot(kButtonNone);
      }
      return;
    case kButtonMin: {
      if (!ButtonDown) {
        MakeButtonHot(kButtonNone);
        fSavedWndProc(m);
        return;
      }
      TRect window;
      GetWindowRect(hwnd, &window);
      const TPoint pt{GET_X_LPARAM(m.LParam) - window.Left, GET_Y_LPARAM(m.LParam) - window.Top};
      const TRect& b = BtnMinData.Bounds;
      // The release point must lie within the min button's inclusive bounds; elsewhere the default
      // handling gets the message and the hot state stays.
      if (pt.X < b.Left || pt.X > b.Right || pt.Y < b.Top || pt.Y > b.Bottom) {
        fSavedWndProc(m);
        return;
      }
      MakeButtonHot(kButtonNone);
      const bool mainForm = Application != nullptr && Application->MainForm() == fForm;
      // A minimized form that is not the main form is restored by its min button; every other case
      // minimizes.
      SendMessage(hwnd, WM_SYSCOMMAND, !mainForm && Iconic() ? SC_RESTORE : SC_MINIMIZE, 0);
      return;
    }
    case kButtonMax:
      // A max button that can neither maximize nor restore swallows its release.
      if (!AllowsMax() && !(Maximized() && AllowsRestore()))
        return;
      if (!ButtonDown) {
        MakeButtonHot(kButtonNone);
        fSavedWndProc(m);
        return;
      }
      MakeButtonHot(kButtonNone);
      if (Maximized()) {
        // WindowState is set before the system command so the form's state agrees with the
        // window's.
        fForm->SetWindowState(wsNormal);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        fForm->Invalidate();
      } else {
        fForm->SetWindowState(wsMaximized);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      }
      if (fSystemMenu)
        fSystemMenu->RefreshItems();
      return;
    case kButtonClose:
      // The close release is always consumed. Its pressed state is cleared before SC_CLOSE, so it
      // does not stay drawn pressed if the close is refused.
      m.Result = 0;
      if (ButtonDown) {
        BtnCloseData.BtnState = 0;
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return;
    default:
      break;
  }
  if (TskTitleButton* button = nonClient ? UserButton(static_cast<int>(hit)) : nullptr) {
    m.Result = 0;
    // OnMouseUp fires only when the press started on this button and the mouse did not move to
    // another hot button; the button returns to normal in every case.
    if (ButtonDown && button->OnMouseUp)
      button->OnMouseUp(button, mbLeft, 0, GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    MakeButtonHot(kButtonNone);
    return;
  }
  fSavedWndProc(m);
}

void TskSkinProvider::WmNcLButtonDblClk(TMessage& m) {
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  // Every non-client double-click is consumed. Only the icon (close) and the caption (toggle) act;
  // a double-click on a frame edge does nothing.
  m.Result = 0;
  if (hit == HTSYSMENU) {
    fForm->Close();
    return;
  }
  if (hit != HTCAPTION)
    return;
  // The caption toggles when the form has a window menu and can maximize or restore, or when a
  // borderless form is minimized.
  const bool toggles = ((fForm->BorderIcons() & biSystemMenu) && (AllowsMax() || AllowsRestore())) ||
                       (fForm->BorderStyle() == bsNone && Iconic());
  if (!toggles)
    return;
  if (Maximized() || Iconic()) {
    SendMessage(fForm->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    fForm->SetWindowState(wsMaximized);
    SendMessage(fForm->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
  if (fSystemMenu)
    fSystemMenu->RefreshItems();
}

void TskSkinProvider::WmNcRButtonDown(TMessage& m) {
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  // A right press on the caption or icon is consumed; the skinned menu opens on the release in
  // WmNcRButtonUp.
  if (hit == HTCAPTION || hit == HTSYSMENU) {
    m.Result = 0;
    return;
  }
  fSavedWndProc(m);
}

void TskSkinProvider::WmNcRButtonUp(TMessage& m) {
  // A borderless form gets the default handling.
  if (fForm->BorderStyle() == bsNone) {
    fSavedWndProc(m);
    return;
  }
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  // Every other release is consumed. Only the caption and the icon open the window menu, at the
  // cursor.
  m.Result = 0;
  if (hit == HTCAPTION || hit == HTSYSMENU) {
    MakeButtonHot(kButtonNone);
    PopupSystemMenu(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
  }
}

