/*
 * Publishes the skinned group box and, under a skin, draws it from a cached image held by its skin
 * binding. WndProc passes skin commands between the box and its children. It marks the cache stale
 * on moves, resizes, visibility, text and font changes, and sends WM_PAINT to PaintSkinned.
 * PaintSkinned rebuilds the image through RebuildImage when the background changed, then copies it
 * to the screen. RebuildImage lays the parent's background, the GROUPBOX face and the caption from
 * DrawCaption into the cache. CaptionRect places the caption, and AdjustClientRect moves the
 * client area down by CaptionYOffset.
 */
#include "skin/controls/TskGroupBox.h"

#include <algorithm>

#include "framework/FormReader.h"
#include "platform/Gdi.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

// Built once on first use and registered, so form data can create a TskGroupBox by name and set
// its published properties through their setters.
const TClassInfo& TskGroupBox::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskGroupBox;
    TClassInfo i("TskGroupBox", &TGroupBox::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskGroupBox(o); });
    publish::SubObject(i, "SkinData", &C::SkinData);
    publish::Enum(
        i, "CaptionLayout", &C::SetCaptionLayout,
        {{"clTopLeft", clTopLeft}, {"clTopCenter", clTopCenter}, {"clTopRight", clTopRight}});
    publish::Int(i, "CaptionYOffset", &C::SetCaptionYOffset);
    publish::Str(i, "CaptionSkin", &C::SetCaptionSkin);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskGroupBox::TskGroupBox(TComponent* owner) : TGroupBox(owner) {
  // Clearing csOpaque lets the parent show through where the skinned image leaves gaps, such as
  // beside the caption.
  SetControlStyle(ControlStyle() & ~csOpaque);
  fSkinData.Loaded();
}

void TskGroupBox::WndProc(TMessage& message) {
  // The box answers that it is skinned, so a broadcast reaches its children only through it: a
  // new skin goes to the children first, a removal or refresh after the box's own handling.
  if (message.Msg == SM_SKINCMD) {
    // The command code is packed into WParam; LParam identifies the skin manager the command is
    // about.
    const int command = SkinCommandOf(message.WParam);
    if (command == CMD_SKIN_NEW || command == CMD_SKIN_REMOVE || command == CMD_SKIN_REFRESH) {
      // Children get a copy with a zero result, so their answers do not overwrite this message's
      // Result.
      const TskCommandMessage copy{message.Msg, message.WParam, message.LParam, 0};
      // Decided before any handling, so the box's own reaction to the command cannot change
      // whether it counts as concerned.
      const bool mine = SkinCommandConcerns(command, message.LParam, fSkinData.GetSkinManager());
      if (command == CMD_SKIN_NEW)
        BroadcastToChildren(this, copy);
      if (mine)
        fSkinData.HandleMessage(message);
      if (command != CMD_SKIN_NEW) {
        BroadcastToChildren(this, copy);
        if (mine)
          Invalidate();
      }
      // These three commands are finished here and never reach the framework's handler.
      message.Result = 0;
      return;
    }
    if (fSkinData.Skinned()) {
      switch (command) {
        case CMD_PARENT_PAINTED:
          // The parent's image is ready now: a box that waited for it paints.
          if (fSkinData.IsUpdating() || fSkinData.Updating) {
            fSkinData.Updating = false;
            if (Showing())
              Invalidate();
          }
          return;
        case CMD_SET_PAINTING:
          fSkinData.HandleMessage(message);
          // A nonzero argument ends a painting phase, so the image is rebuilt at once instead of
          // at the next paint.
          if (SkinCommandArgument(message.WParam) != 0)
            RebuildImage();
          return;
        default:
          break;
      }
    }
  }
  if (fSkinData.Skinned() && HandleAllocated()) {
    switch (message.Msg) {
      case WM_PAINT:
      case WM_PRINTCLIENT:
        PaintSkinned(message);
        return;
      case WM_ERASEBKGND:
        // A result of 1 reports the background as erased. The cached image covers the whole box,
        // so erasing first would only flicker.
        message.Result = 1;
        return;
      case WM_MOVE:
        // Only a box that shows its parent through itself depends on where it sits, so only that
        // kind is marked stale on a move.
        fSkinData.BGChanged = fSkinData.BGChanged || fSkinData.ShowsParent();
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        // Focus changes are the framework's alone.
        TGroupBox::WndProc(message);
        return;
      case WM_WINDOWPOSCHANGED:
      case CM_VISIBLECHANGED:
        fSkinData.BGChanged = true;
        break;
      case CM_TEXTCHANGED:
        fSkinData.Invalidate();
        break;
      case CM_FONTCHANGED:
        TGroupBox::WndProc(message);
        // The cache canvas is given the new font so that caption text drawn into it matches.
        fSkinData.CacheBmp()->Canvas().Font().Assign(Font());
        if (!Caption().empty())
          fSkinData.Invalidate();
        return;
      default:
        break;
    }
  }
  if (!fSkinData.HandleMessage(message))
    TGroupBox::WndProc(message);
  // The box is drawn by the framework's paint, which leaves nothing to rebuild: its windowless
  // children must not wait for a cache of it (CMD_CACHE_INVALID) that no paint makes.
  if (message.Msg == WM_PAINT)
    fSkinData.BGChanged = false;
}

namespace {

// Text extents in a font, measured on a bitmap of their own (the cache may be empty).
TSize TextSizeIn(TFont& font, const std::string& text) {
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(font);
  return probe.Canvas().TextExtent(text);
}

}  // namespace

int TskGroupBox::SkinCaptionHeight() {
  // Example: a "W" 13 pixels high gives max(4, 13) + 2 = 15. An empty-looking font still gets at
  // least 4 + 2 = 6.
  return std::max(4, TextSizeIn(Font(), "W").cy) + 2;
}

TRect TskGroupBox::CaptionRect() {
  const bool skinned = fSkinData.Skinned();
  TRect r{0, 0, 0, SkinCaptionHeight()};
  if (skinned) {
    // A positive offset makes the band taller. A negative one shifts it up but keeps its height:
    // height 16 with offset -4 gives Top -4 and Bottom 12.
    r.Bottom += fCaptionYOffset;
    if (fCaptionYOffset < 0)
      r.Top = fCaptionYOffset;
  }
  const int tw = Caption().empty() ? 0 : TextSizeIn(Font(), Caption()).cx;
  const bool rtl = UseRightToLeftAlignment();
  if (fCaptionLayout == clTopCenter)
    r.Left = (Width() - tw - 10) / 2;
  else if ((fCaptionLayout == clTopLeft) != rtl)
    r.Left = 6;
  else
    r.Left = Width() - tw - 14;
  // Clamping keeps a caption wider than the box starting at 0 and ending at the box's width.
  r.Left = std::max(r.Left, 0);
  r.Right = std::min(r.Left + tw + 8, Width());
  return r;
}

void TskGroupBox::RebuildImage() {
  fSkinData.InitCacheBmp();
  const TParentBgRef ref = fSkinData.GetParentBgRef();
  const TRect caption = CaptionRect();
  TBitmap& cache = *fSkinData.CacheBmp();
  HDC dc = cache.Canvas().Handle();
  if (ref.Ready) {
    // The parent's cached image is read at the box's own position plus the offset that the
    // reference gives.
    BitBlt(dc, 0, 0, Width(), caption.Height(), ref.Bmp->Canvas().Handle(), ref.X + Left(),
           ref.Y + Top(), SRCCOPY);
  } else if (TWinControl* parent = Parent()) {
    cache.Canvas().Brush().SetColor(parent->Color());
    cache.Canvas().FillRect({0, 0, Width(), caption.Bottom});
  }
  // The frame's top edge runs through the middle of the caption band: a band 20 high starts the
  // face at y = 10. With a negative offset the caption sits above the frame, so the face starts at
  // the top.
  const int y0 = fCaptionYOffset < 0 ? 0 : caption.Height() / 2;
  PaintControlFace(fSkinData, ref, false, true, &cache, {Left(), Top() + y0},
                   {0, y0, Width(), Height()}, 0);
  if (!Caption().empty())
    DrawCaption(ref, caption);
  PatchCornerPixels(fSkinData, 0, 10);
  fSkinData.BGChanged = false;
}

void TskGroupBox::DrawCaption(const TParentBgRef& ref, const TRect& caption) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  TBitmap& cache = *fSkinData.CacheBmp();
  // State 1 selects the section's focused look.
  const int state = Focused() ? 1 : 0;
  if (!fCaptionSkin.empty()) {
    const int index = manager->FindSection(fCaptionSkin);
    // The background given here is the cache itself, so a see-through caption section shows the
    // parent band already copied into it.
    PaintSectionFull(index, fCaptionSkin, {&cache, 0, 0, true}, manager, &cache, {0, 0}, caption,
                     state, true);
  } else if (ref.Ready || !Parent()) {
    // This call is given the parent-relative position of the caption, so that see-through parts of
    // CHECKBOX show the matching part of the parent.
    PaintSectionFull(manager->FindSection("CHECKBOX"), "CHECKBOX", ref, manager, &cache,
                     {Left() + caption.Left, Top() + caption.Top}, caption, state, true);
  } else {
    cache.Canvas().Brush().SetColor(Parent()->Color());
    cache.Canvas().FillRect(caption);
  }
  TCanvas& c = cache.Canvas();
  c.Font().Assign(Font());
  WriteSkinText(c, Caption(), true, false, fSkinData, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                caption);
}

void TskGroupBox::PaintSkinned(TMessage& message) {
  // A DC passed in WParam (as in WM_PRINTCLIENT) is drawn on directly; otherwise a normal
  // BeginPaint/EndPaint pair is used.
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT ps;
  if (!dc)
    dc = BeginPaint(Handle(), &ps);
  if (message.Msg == WM_PRINTCLIENT)
    fSkinData.Updating = false;
  else
    fSkinData.Updating = fSkinData.IsUpdating();
  if (dc && !fSkinData.Updating && (Visible() || (ComponentState() & csDesigning))) {
    // Read before PartlyOutside is reset: a box that stuck out of its parent on the last paint
    // rebuilds now, as its hidden part may have been revealed.
    const bool need = fSkinData.PartlyOutside || fSkinData.BGChanged;
    fSkinData.PartlyOutside = false;
    if (fSkinData.ShowsParent()) {
      if (TWinControl* parent = Parent()) {
        const TRect client = parent->ClientRect();
        auto inside = [&](int x, int y) {
          return x >= client.Left && y >= client.Top && x < client.Right && y < client.Bottom;
        };
        fSkinData.PartlyOutside =
            !(inside(Left() + 1, Top() + 1) && inside(Left() + Width() - 1, Top() + Height() - 1));
      }
    }
    // While Painting is set the image is not rebuilt, and the existing cache is shown as it is.
    if (need && !fSkinData.Painting)
      RebuildImage();
    const TRect all{0, 0, Width(), Height()};
    PaintCopy(this, fSkinData, all, {0, 0}, false, dc, all);
    PaintGraphicChildren(dc, this, {0, 0});
    // Windowless children waiting for this image are told it is ready.
    NotifyChildrenPainted(this);
  }
  if (!message.WParam)
    EndPaint(Handle(), &ps);
  message.Result = 0;
}

void TskGroupBox::Loaded() {
  TGroupBox::Loaded();
  fSkinData.Loaded();
}

void TskGroupBox::SetCaptionLayout(TskGroupBoxCaptionLayout layout) {
  fCaptionLayout = layout;
  if (!Caption().empty())
    fSkinData.Invalidate();
  Invalidate();
}

void TskGroupBox::SetCaptionYOffset(int offset) {
  fCaptionYOffset = offset;
  // The client area depends on the offset through AdjustClientRect, so child controls are aligned
  // again.
  AlignControls();
  fSkinData.Invalidate();
  Invalidate();
}

void TskGroupBox::SetCaptionSkin(const std::string& section) {
  fCaptionSkin = section;
  fSkinData.Invalidate();
  Invalidate();
}

TRect TskGroupBox::AdjustClientRect() const {
  TRect r = TGroupBox::AdjustClientRect();
  // Applied whether or not a skin is active.
  r.Top += fCaptionYOffset;
  return r;
}
