/*
 * Paints the status bar from its skin while its skin data is skinned and the window has a handle;
 * otherwise messages go to the framework's bar. WndProc routes skin commands to the children and
 * to the bar's skin data, and sends WM_PAINT and WM_PRINTCLIENT to PaintSkinned. PaintSkinned
 * rebuilds the cached bitmap only when it is out of date and copies it whole to the DC.
 * RebuildImage paints the face, each panel at its SkinPanelRect and the grip into that cache.
 * BGChanged is the shared flag: size, move and Invalidate set it, and a rebuild or a finished
 * paint clears it.
 */
#include "skin/controls/TskStatusBar.h"

#include <algorithm>

#include "framework/FormReader.h"
#include "platform/Gdi.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

const TClassInfo& TskStatusBar::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskStatusBar", &TStatusBar::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskStatusBar(o); });
    publish::SubObject(i, "SkinData", &TskStatusBar::SkinData);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskStatusBar::TskStatusBar(TComponent* owner) : TStatusBar(owner) {
  // csAcceptsControls lets controls be placed on the bar; csOpaque says the bar covers its whole
  // client area, which the skinned paint does.
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
  fSkinData.Loaded();
}

void TskStatusBar::WndProc(TMessage& message) {
  // The bar answers that it is skinned, so a broadcast reaches its children only through it: a
  // new or refreshed skin goes to the children before the bar's own handling, a removal after.
  if (message.Msg == SM_SKINCMD) {
    const int command = SkinCommandOf(message.WParam);
    if (command == CMD_SKIN_NEW || command == CMD_SKIN_REMOVE || command == CMD_SKIN_REFRESH) {
      // The children get the command with its original values and a zero result.
      const TskCommandMessage copy{message.Msg, message.WParam, message.LParam, 0};
      // mine is true only when the command concerns the manager this bar's skin data uses;
      // commands for other managers still reach the children but leave the bar's own binding and
      // image alone.
      const bool mine = SkinCommandConcerns(command, message.LParam, fSkinData.GetSkinManager());
      if (command != CMD_SKIN_REMOVE)
        BroadcastToChildren(this, copy);
      if (mine)
        fSkinData.HandleMessage(message);
      if (command == CMD_SKIN_REMOVE)
        BroadcastToChildren(this, copy);
      if (mine)
        Invalidate();
      // These three commands are always answered here with 0 and never reach the framework's bar.
      message.Result = 0;
      return;
    }
  }
  // The handle is required because PaintSkinned calls BeginPaint and EndPaint on Handle().
  if (fSkinData.Skinned() && HandleAllocated()) {
    switch (message.Msg) {
      case WM_PAINT:
        PaintSkinned(message);
        return;
      case WM_ERASEBKGND:
        // The paint copies the whole image.
        message.Result = 1;
        return;
      case WM_PRINTCLIENT:
        // PaintSkinned calls RebuildImage again; that second call returns early, because BGChanged
        // is cleared by then, unless the bar or its parent still reaches outside.
        RebuildImage();
        PaintSkinned(message);
        return;
      default:
        break;
    }
  }
  if (message.Msg == WM_SIZE || message.Msg == WM_MOVE)
    fSkinData.BGChanged = true;
  // HandleMessage returns true when the skin data has consumed the message; only otherwise does
  // the framework's bar see it.
  if (!fSkinData.HandleMessage(message))
    TStatusBar::WndProc(message);
}

void TskStatusBar::Invalidate() {
  fSkinData.BGChanged = true;
  TStatusBar::Invalidate();
}

void TskStatusBar::PaintSkinned(TMessage& message) {
  // A non-zero WParam is a DC supplied by the sender (WM_PRINTCLIENT); zero means a normal paint
  // that needs BeginPaint and EndPaint.
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT ps;
  if (!dc)
    dc = BeginPaint(Handle(), &ps);
  if (dc) {
    fSkinData.Updating = fSkinData.IsUpdating();
    if (!fSkinData.Updating) {
      RebuildImage();
      const TRect all{0, 0, Width(), Height()};
      // The cache holds the whole bar, so it is copied from 0,0 over the full rectangle, and
      // windowless children are painted onto the same DC afterwards.
      PaintCopy(this, fSkinData, all, {0, 0}, true, dc, all);
      PaintGraphicChildren(dc, this, {0, 0});
      NotifyChildrenPainted(this);
      fSkinData.BGChanged = false;
    }
  }
  if (!message.WParam)
    EndPaint(Handle(), &ps);
  message.Result = 0;
}

TRect TskStatusBar::SkinPanelRect(int index) {
  const int w = Width(), h = Height();
  if (SimplePanel())
    return {0, 1, w - 1, h - 1};
  int x = 0;
  // For example, panels 50 and 80 wide in a 300 x 20 bar give panel 0 at {0, 0, 51, 20} and panel
  // 1, the last, at {51, 0, 300, 20}. An index past the panels gives an empty rectangle.
  for (int i = 0; i < Panels().Count(); ++i) {
    const int width = Panel(i)->Width();
    if (i == index)
      return {x, 0, i == Panels().Count() - 1 ? w : x + width + 1, h};
    x += width + 1;
  }
  return {};
}

TRect TskStatusBar::PanelTextRect(const TRect& panel) {
  // For example, {0, 0, 51, 20} gives the text rectangle {4, 2, 45, 17}.
  return {panel.Left + 4, panel.Top + 2, panel.Right - 6, panel.Bottom - 3};
}

void TskStatusBar::RebuildImage() {
  TWinControl* parent = Parent();
  // need is taken before PartlyOutside is refreshed, so a bar that was outside on the last paint
  // rebuilds once more after it comes fully inside.
  bool need = fSkinData.BGChanged || fSkinData.PartlyOutside ||
              (parent && AskControl(parent, CMD_GET_HALF_VISIBLE, 0) != 0);
  if (parent) {
    const TRect client = parent->ClientRect();
    fSkinData.PartlyOutside = Left() < client.Left || Top() < client.Top ||
                              Left() + Width() > client.Right || Top() + Height() > client.Bottom;
  } else {
    fSkinData.PartlyOutside = false;
  }
  // While the skin data's Painting flag is set nothing is rebuilt, though PartlyOutside has
  // already been updated.
  if (!need || fSkinData.Painting)
    return;
  const TParentBgRef ref = fSkinData.GetParentBgRef();
  fSkinData.InitCacheBmp();
  TBitmap* cache = fSkinData.CacheBmp();
  PaintControlFace(fSkinData, ref, false, false, cache, {Left(), Top()}, {0, 0, Width(), Height()},
                   0);
  if (SimplePanel()) {
    // In simple mode the simple text is drawn as a last panel with no TStatusPanel, so it gets no
    // divider and no owner draw.
    DrawSkinnedPanel(nullptr, SimpleText(), SkinPanelRect(0), true);
  } else {
    const int count = Panels().Count();
    for (int i = 0; i < count; ++i)
      DrawSkinnedPanel(Panel(i), Panel(i)->Text(), SkinPanelRect(i), i == count - 1);
  }
  if (SizeGrip())
    DrawGrip();
  fSkinData.BGChanged = false;
}

void TskStatusBar::DrawSkinnedPanel(TStatusPanel* panel, const std::string& text, TRect rect,
                                    bool last) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  TBitmap& cache = *fSkinData.CacheBmp();
  // The mask comes from the bar's own section; when valid it frames each panel, or the whole bar
  // in simple mode.
  const int mask =
      manager->FindMask(fSkinData.SkinIndex, fSkinData.SkinSection(), "STATUSPANELMASK");
  if (manager->IsValidMask(mask)) {
    const TRect framed = SimplePanel() ? TRect{0, 0, Width(), Height()} : rect;
    PaintBorderMask(&cache, framed, true, true, 0, manager->Tables().Masks()[mask], {});
  } else if (!SimplePanel() && !last) {
    DrawDivider(rect);
  }
  const TRect drawn{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  TCanvas& c = cache.Canvas();
  // Owner draw needs both the psOwnerDraw style and an OnDrawPanel handler, and the handler gets
  // the panel rectangle shrunk by 1 on each side; without a handler the text is drawn as usual.
  if (panel && panel->Style() == psOwnerDraw && OnDrawPanel) {
    OnDrawPanel(this, panel, drawn);
    return;
  }
  const TRect textRect = PanelTextRect(rect);
  c.Font().Assign(Font());
  std::string shown;
  ShortenText(c, text, textRect.Width(), shown);
  const TAlignment alignment = panel ? panel->Alignment() : taLeftJustify;
  WriteSkinText(
      c, shown, true, fSkinData.IsActive(), fSkinData,
      DrawTextBiDiModeFlags(AlignmentFlags(*this, alignment) | DT_SINGLELINE | DT_VCENTER),
      textRect);
}

void TskStatusBar::DrawDivider(const TRect& rect) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const int divider = manager->FindSection("DIVIDER");
  if (divider < 0)
    return;
  const int mask = manager->FindMask(divider, "DIVIDER", "BORDERSMASK");
  if (!manager->IsValidMask(mask))
    return;
  // The divider is one pixel narrower than one state image of the mask, and as tall as the bar
  // less one row at top and bottom.
  const int w = MaskStateImageSize(manager->Tables().Masks()[mask]).cx - 1;
  const int h = Height() - 2;
  if (w <= 0 || h <= 0)
    return;
  TBitmap& cache = *fSkinData.CacheBmp();
  const int x = rect.Right - w;
  // The panel face under the divider is copied out, the DIVIDER section is painted over it, and
  // the result is copied back into the cache.
  TBitmap work(w, h);
  BitBlt(work.Canvas().Handle(), 0, 0, w, h, cache.Canvas().Handle(), x, 1, SRCCOPY);
  BgFillColor = clFuchsia;
  MaskFillColor = clFuchsia;
  PaintSectionFull(divider, "DIVIDER", {&cache, 0, 0, true}, manager, &work, {x, 1}, {0, 0, w, h},
                   0, true);
  BitBlt(cache.Canvas().Handle(), x, 1, w, h, work.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TskStatusBar::DrawGrip() {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  // GLOBALINFO's GRIPIMAGE is preferred; FORM's is the fallback, and with neither no grip is
  // drawn.
  int mask = manager->FindMask(manager->CachedIndexes().GlobalInfo, "GLOBALINFO", "GRIPIMAGE");
  if (!manager->IsValidMask(mask))
    mask = manager->FindMask(manager->FindSection("FORM"), "FORM", "GRIPIMAGE");
  if (!manager->IsValidMask(mask))
    return;
  const TskMaskData& grip = manager->Tables().Masks()[mask];
  // A mask with a picture of its own holds three states side by side over two halves.
  const TSize size =
      grip.Bmp ? TSize{grip.Bmp->Width() / 3, grip.Bmp->Height() / 2} : MaskStateImageSize(grip);
  // The grip goes in the bottom-right corner inside the border; for example, a 16 x 16 state in a
  // 200 x 22 bar with border 0 lands at (184, 6).
  PaintGlyphState(fSkinData.CacheBmp(),
                  {Width() - size.cx - BorderWidth(), Height() - size.cy - BorderWidth()}, 0, grip,
                  1);
}

void TskStatusBar::Loaded() {
  TStatusBar::Loaded();
  // The binding's Loaded runs after the framework's bar has read its properties.
  fSkinData.Loaded();
}
