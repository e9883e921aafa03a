// The face painters and cache copies of the control skin data (declared in TskCommonData.h).
#include <algorithm>
#include <memory>

#include "framework/Forms.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/ControlQueries.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/paint/TvkFast.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// Fuchsia is the 'not set' value for BgFillColor, MaskFillColor and the custom colour in this
// file.
bool IsSet(TColor color) {
  return !SameRgb(color, clFuchsia);
}

using skinpaint::Ask;
using skinpaint::StateHas;

// The parent's background colour as it answers CMD_GET_BG_COLOR, else its own colour.
TColor AskBgColor(TControl* parent) {
  // The parent answers by writing the shared BgFillColor, so it is cleared first; a stale colour
  // would otherwise pass for the answer.
  BgFillColor = clFuchsia;
  Ask(parent, CMD_GET_BG_COLOR);
  if (!IsSet(BgFillColor))
    BgFillColor = ColorToRGB(parent->Color());
  return BgFillColor;
}

// Only a non-empty rectangle lying wholly in the bitmap passes: on a 10x10 bitmap, {0,0,10,10}
// passes and {0,0,11,10} fails.
bool Inside(const TBitmap& bmp, const TRect& r) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= bmp.Width() && r.Bottom <= bmp.Height() &&
         r.Right > r.Left && r.Bottom > r.Top;
}

// Rectangles that only share an edge (a.Right == b.Left) do not intersect.
bool Intersects(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

TRect Moved(TRect r, TPoint by) {
  return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

// Copies the cache's source rectangle to the destination's top-left, clipped to the
// destination; `exclude` takes the children's rectangles out of the clip first.
template <typename Exclude>
void CopyCache(TskCommonData& data, TRect source, HDC dc, TRect destination, Exclude exclude) {
  TBitmap* cache = data.CacheBmp();
  if (cache == nullptr || cache->Empty() || dc == nullptr)
    return;
  // Saving first lets one RestoreDC undo the intersect and every exclusion, leaving the caller's
  // clip as it was.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, destination.Left, destination.Top, destination.Right, destination.Bottom);
  exclude();
  // The copy takes the source's size; the clip keeps it inside the destination and off the
  // excluded children.
  BitBlt(dc, destination.Left, destination.Top, source.Width(), source.Height(),
         cache->Canvas().Handle(), source.Left, source.Top, SRCCOPY);
  RestoreDC(dc, saved);
}

}  // namespace

void PaintControlFace(TskCommonData& data, TParentBgRef ref, bool fillCentre,
                      bool useParentForCorners, TBitmap* bmp, TPoint offset, TRect r, int state) {
  TskSkinManager* manager = data.GetSkinManager();
  if (bmp == nullptr || manager == nullptr || !manager->IsValidSection(data.SkinIndex) ||
      !Inside(*bmp, r))
    return;
  TControl* control = data.OwnerControl();
  TControl* parent = control != nullptr ? control->Parent() : nullptr;
  // Without a ready parent background, the parent's colour fills both shared colours; with one,
  // the fill stays unset.
  BgFillColor = clFuchsia;
  if (!ref.Ready && parent != nullptr) {
    BgFillColor = ColorToRGB(parent->Color());
    MaskFillColor = BgFillColor;
  }
  // Reached only with the fill unset, so a control that does not show its parent asks the parent
  // for a colour.
  if (ref.Ready && parent != nullptr && !data.ShowsParent() && !IsSet(BgFillColor))
    AskBgColor(parent);

  TColor custom = clFuchsia;
  if (data.CustomColor()) {
    // A frame provider's binding takes the colour of its form.
    TControl* coloured = control;
    // With no owner control, the owner component's own owner supplies the colour.
    if (coloured == nullptr) {
      if (auto* owner = dynamic_cast<TComponent*>(data.OwnerObject()))
        coloured = dynamic_cast<TControl*>(owner->Owner());
    }
    if (coloured != nullptr)
      custom = ColorToRGB(coloured->Color());
  }
  // The section is painted first, then the border mask, then the corner images on top; later
  // layers cover earlier ones.
  PaintSection(data.SkinIndex, data.SkinSection(), ref, custom, data.HotPatternIndex,
               data.PatternIndex, manager, bmp, offset, r, state);

  if (manager->IsValidMask(data.BorderIndex)) {
    const TskMaskData& border = manager->Tables().Masks()[static_cast<size_t>(data.BorderIndex)];
    if (state != 0 || (border.DrawMode & 2) == 0) {
      TParentBgRef shifted = ref;
      shifted.X += offset.X;
      shifted.Y += offset.Y;
      PaintBorderMask(bmp, r, fillCentre, useParentForCorners, state, border, shifted);
    }
  }
  // Both shared colours are cleared before the corner images and stay cleared afterwards.
  BgFillColor = clFuchsia;
  MaskFillColor = clFuchsia;
  PaintCornerImages(bmp, r, state, data.SkinIndex, data.SkinSection(), manager);
}

// Overwrites key-coloured pixels in the border mask's corner areas of the cache with a fill colour
// or with the parent's pixels behind them; the corners bits are 1 top-left, 2 bottom-left, 4
// top-right and 8 bottom-right.
void PatchCornerPixels(TskCommonData& data, int state, int corners) {
  TskSkinManager* manager = data.GetSkinManager();
  TBitmap* cache = data.CacheBmp();
  TControl* control = data.OwnerControl();
  if (manager == nullptr || !manager->IsValidMask(data.BorderIndex) || cache == nullptr ||
      cache->Width() < 2 || cache->Height() < 2 || cache->PixelFormat() != pf24bit ||
      (control != nullptr && (control->Width() < 2 || control->Height() < 2)))
    return;

  TParentBgRef ref = data.GetParentBgRef();
  TControl* parent = control != nullptr ? control->Parent() : nullptr;
  // Chooses the fill: none without a parent; the parent's colour if its background is not ready;
  // none if the parent paints its own background, so its pixels are copied; otherwise the parent
  // is asked when no colour is set, and a colour already set is cleared.
  if (parent == nullptr) {
    BgFillColor = clFuchsia;
  } else if (!ref.Ready) {
    BgFillColor = ColorToRGB(parent->Color());
  } else if (Ask(parent, CMD_GET_PAINTS_BG) != 0) {
    BgFillColor = clFuchsia;
  } else if (!IsSet(BgFillColor)) {
    AskBgColor(parent);
  } else {
    BgFillColor = clFuchsia;
  }

  const TskMaskData& original = manager->Tables().Masks()[static_cast<size_t>(data.BorderIndex)];
  const TBitmap* src = MaskSource(original);
  TRect rect = original.R;
  int imageCount = original.ImageCount, maskType = original.MaskType;
  // A mask with its own bitmap and no image count is read as three states across the whole bitmap,
  // of mask type 1.
  if (imageCount == 0 && original.Bmp) {
    maskType = 1;
    imageCount = 3;
    rect = {0, 0, original.Bmp->Width(), original.Bmp->Height()};
  }
  if (src == nullptr || imageCount < 1 || src->PixelFormat() != pf24bit || src->Empty()) {
    BgFillColor = clFuchsia;
    return;
  }
  const bool fill = IsSet(BgFillColor);
  // When copying parent pixels, the reference moves by the control's position, so cache pixel (cx,
  // cy) reads parent pixel (ref.X + cx, ref.Y + cy).
  if (!fill && control != nullptr) {
    ref.X += control->Left();
    ref.Y += control->Top();
  }
  TvkFast24 parent24;
  TvkFast32 parent32;
  const bool parentIs32 = ref.Ready && ref.Bmp != nullptr && ref.Bmp->PixelFormat() == pf32bit;
  const bool parentBound = ref.Ready && ref.Bmp != nullptr &&
                           (parentIs32 ? parent32.Bind(ref.Bmp) : parent24.Bind(ref.Bmp));

  // Multiplies before dividing: a width of 90 with 3 images and state 2 (clamped to 0..2) starts
  // at rect.Left + 2 * 90 / 3 = rect.Left + 60.
  const int stateLeft =
      rect.Left + std::clamp(state, 0, imageCount - 1) * rect.Width() / imageCount;
  const int w = rect.Width() / imageCount;
  // Mask type 1 halves the height, and the upper half, measured from rect.Top, is the image: a
  // 40-high rect gives h = 20.
  const int h = rect.Height() / (maskType + 1);
  const int W = cache->Width(), H = cache->Height();
  const TvkRows maskRows = RowsOf(*src), cacheRows = RowsOf(*cache);
  struct TCorner {
    int bit, x, y, width, height, fromX, fromY;
  };
  // Bottom corners take the state image's last WB rows and right corners its last WR columns; each
  // corner is placed at the matching corner of the cache.
  const TCorner order[4] = {
      {1, 0, 0, original.WL, original.WT, stateLeft, rect.Top},
      {2, 0, H - original.WB, original.WL, original.WB, stateLeft, rect.Top + h - original.WB},
      {8, W - original.WR, H - original.WB, original.WR, original.WB, stateLeft + w - original.WR,
       rect.Top + h - original.WB},
      {4, W - original.WR, 0, original.WR, original.WT, stateLeft + w - original.WR, rect.Top},
  };
  for (const TCorner& c : order) {
    if ((corners & c.bit) == 0)
      continue;
    for (int y = 0; y < c.height; ++y) {
      const int my = c.fromY + y, cy = c.y + y;
      // Pixels outside the mask source or the cache are skipped one at a time, so an oversized
      // corner is cut rather than rejected.
      if (my < 0 || my >= src->Height() || cy < 0 || cy >= H)
        continue;
      for (int x = 0; x < c.width; ++x) {
        const int mx = c.fromX + x, cx = c.x + x;
        if (mx < 0 || mx >= src->Width() || cx < 0 || cx >= W)
          continue;
        const std::uint8_t* m = maskRows.Row(my) + 3 * mx;
        // Only pixels holding the key colour in the mask are replaced; all others keep the cache's
        // pixel.
        if (!(m[0] == 0xFF && m[1] == 0x00 && m[2] == 0xFF))
          continue;
        std::uint8_t* d = cacheRows.Row(cy) + 3 * cx;
        TColor colour;
        if (fill) {
          colour = BgFillColor;
        } else if (parentBound) {
          const int px = ref.X + cx, py = ref.Y + cy;
          const int pw = parentIs32 ? parent32.Width : parent24.Width;
          const int ph = parentIs32 ? parent32.Height : parent24.Height;
          // A parent pixel outside the parent bitmap leaves the cache pixel unchanged.
          if (px < 0 || py < 0 || px >= pw || py >= ph)
            continue;
          colour = parentIs32 ? parent32.Pixel(px, py) : parent24.Pixel(px, py);
        } else {
          continue;
        }
        d[0] = GetBValue(colour);
        d[1] = GetGValue(colour);
        d[2] = GetRValue(colour);
      }
    }
  }
  BgFillColor = clFuchsia;
}

void PaintCopy(TWinControl* window, TskCommonData& data, TRect source, TPoint offset,
               bool patchCorners, HDC dc, TRect destination) {
  // Patches all four corners (1 | 2 | 4 | 8 = 15) at state 0 before the copy.
  if (patchCorners)
    PatchCornerPixels(data, 0, 15);
  CopyCache(data, source, dc, destination, [&] {
    if (window == nullptr)
      return;
    for (int i = 0; i < window->ControlCount(); ++i) {
      TControl* child = window->Controls(i);
      const bool isWindow = dynamic_cast<TWinControl*>(child) != nullptr;
      const bool designing = StateHas(child, csDesigning);
      // Windowed children count when visible; graphic ones count only when opaque and visible, or
      // at design time, so the cache is painted under a transparent one.
      const bool takesPart =
          isWindow ? child->Visible()
                   : ((child->ControlStyle() & csOpaque) != 0 && child->Visible()) || designing;
      if (!takesPart)
        continue;
      // The offset moves client-coordinate bounds into the device context's coordinates before the
      // overlap test.
      const TRect bounds = Moved(child->BoundsRect(), offset);
      if (Intersects(bounds, destination))
        ExcludeClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    }
  });
}

void PaintCopyExcludingWindows(HWND window, TskCommonData& data, TRect source, TPoint offset,
                               bool patchCorners, HDC dc, TRect destination) {
  if (patchCorners)
    PatchCornerPixels(data, 0, 15);
  CopyCache(data, source, dc, destination, [&] {
    if (window == nullptr)
      return;
    TskSkinManager* manager = data.GetSkinManager();
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child))
        continue;
      TRect r;
      GetWindowRect(child, &r);
      TPoint corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
      // Maps the screen rectangle from GetWindowRect into the window's client coordinates.
      MapWindowPoints(nullptr, window, corners, 2);
      const TRect bounds = Moved({corners[0].X, corners[0].Y, corners[1].X, corners[1].Y}, offset);
      if (!Intersects(bounds, destination))
        continue;
      const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
      const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE));
      const int groupBoxSection = manager != nullptr ? manager->FindSection("GROUPBOX") : -1;
      // A skinned group box without a client edge excludes only its frame, so the cache still
      // paints its interior.
      if ((style & 0x0F) == BS_GROUPBOX && (exStyle & WS_EX_CLIENTEDGE) == 0 &&
          groupBoxSection >= 0) {
        // Only the frame: the caption band and the section's left, right and bottom borders.
        const int border = manager->FindMask(groupBoxSection, "GROUPBOX", "BORDERSMASK");
        // The caption height comes from the group box itself; the side and bottom widths come from
        // the GROUPBOX border mask.
        const int caption = static_cast<int>(SendSkinCommand(child, CMD_GET_CAPTION_HEIGHT, 0));
        const int left = manager->Tables().MaskBorderLeft(border);
        const int right = manager->Tables().MaskBorderRight(border);
        const int bottom = manager->Tables().MaskBorderBottom(border);
        const TRect parts[4] = {
            {bounds.Left, bounds.Top, bounds.Right, bounds.Top + caption},
            {bounds.Left, bounds.Top, bounds.Left + left, bounds.Bottom},
            {bounds.Right - right, bounds.Top, bounds.Right, bounds.Bottom},
            {bounds.Left, bounds.Bottom - bottom, bounds.Right, bounds.Bottom},
        };
        for (const TRect& p : parts)
          ExcludeClipRect(dc, p.Left, p.Top, p.Right, p.Bottom);
      } else {
        ExcludeClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
      }
    }
  });
}

// Paints the visible graphic children into a memory bitmap over their background, then copies each
// one to the device context at its bounds plus the offset.
void PaintGraphicChildren(HDC dc, TWinControl* container, TPoint offset) {
  if (container == nullptr || dc == nullptr ||
      !(container->Visible() || StateHas(container, csDesigning)) || container->ControlCount() == 0)
    return;
  TRect box;
  // With no visible clip area, the container is told it is half visible and nothing is painted.
  if (GetClipBox(dc, &box) == NULLREGION || box.Width() <= 0 || box.Height() <= 0) {
    Ask(container, CMD_SET_HALF_VISIBLE);
    return;
  }
  // The container fills SharedBgRef when it answers CMD_GET_CACHE; clearing it first means a
  // container that does not answer stops the painting here. Later exits clear it again.
  SharedBgRef.Ready = false;
  Ask(container, CMD_GET_CACHE);
  if (!SharedBgRef.Ready)
    return;
  const TParentBgRef ref = SharedBgRef;

  std::vector<TControl*> painted;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* child = container->Controls(i);
    const bool designing = StateHas(child, csDesigning);
    // Skips windowed children, hidden children that are not being designed, children being
    // destroyed, empty children, and those outside the device context's clip.
    if (dynamic_cast<TWinControl*>(child) != nullptr || !(child->Visible() || designing) ||
        StateHas(child, csDestroying) || child->Width() <= 0 || child->Height() <= 0)
      continue;
    const TRect bounds = child->BoundsRect();
    if (!RectVisible(dc, &bounds))
      continue;
    painted.push_back(child);
  }
  if (painted.empty()) {
    SharedBgRef.Ready = false;
    return;
  }
  std::unique_ptr<TBitmap> memory =
      NewBitmap24(std::max(1, container->Width()), std::max(1, container->Height()));
  for (TControl* child : painted) {
    const TRect bounds = child->BoundsRect();
    // Opaque children start on their own colour; others start on the parent's background behind
    // them.
    if ((child->ControlStyle() & csOpaque) != 0)
      FillRect24(*memory, bounds, ColorToRGB(child->Color()));
    else
      CopyFromParent(*memory, bounds, ref, {bounds.Left, bounds.Top});
  }
  HDC memoryDC = memory->Canvas().Handle();
  const bool paintCopy = (container->ControlState() & csPaintCopy) != 0;
  for (TControl* child : painted) {
    const TRect bounds = child->BoundsRect();
    const int saved = SaveDC(memoryDC);
    TPoint origin;
    GetWindowOrgEx(memoryDC, &origin);
    // Moving the window origin by the child's top-left lets the child paint at its own (0, 0) yet
    // land at its bounds; the clip keeps it within its size.
    SetWindowOrgEx(memoryDC, origin.X - bounds.Left, origin.Y - bounds.Top, nullptr);
    IntersectClipRect(memoryDC, 0, 0, bounds.Width(), bounds.Height());
    const unsigned state = child->ControlState();
    // The container's paint-copy flag is set on the child for this paint, then cleared again.
    if (paintCopy)
      child->SetControlState(state | csPaintCopy);
    child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(memoryDC), 0);
    if (paintCopy)
      child->SetControlState(child->ControlState() & ~csPaintCopy);
    RestoreDC(memoryDC, saved);
  }
  for (TControl* child : painted) {
    const TRect bounds = child->BoundsRect();
    const int mx = bounds.Left + offset.X, my = bounds.Top + offset.Y;
    // A child that keeps the screen's old content marks its top-left pixel with the key colour.
    if (mx >= 0 && my >= 0 && mx < memory->Width() && my < memory->Height()) {
      const std::uint8_t* p = RowsOf(*memory).Row(my) + 3 * mx;
      if (p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF)
        continue;
    }
    BitBlt(dc, mx, my, bounds.Width(), bounds.Height(), memoryDC, bounds.Left, bounds.Top, SRCCOPY);
  }
  SharedBgRef.Ready = false;
}

void NotifyChildrenPainted(TWinControl* container) {
  if (container == nullptr)
    return;
  try {
    for (int i = 0; i < container->ControlCount(); ++i) {
      auto* child = dynamic_cast<TWinControl*>(container->Controls(i));
      if (child == nullptr || StateHas(child, csDestroying))
        continue;
      // A child with a handle gets the command as a window message, and only while showing; a
      // child without a handle gets it through Perform.
      if (child->HandleAllocated()) {
        if (child->Showing())
          SendSkinCommand(child->Handle(), CMD_PARENT_PAINTED, 0);
      } else {
        child->Perform(SM_SKINCMD, SkinCommandWParam(CMD_PARENT_PAINTED), 0);
      }
    }
  } catch (...) {
    // The walk ends at the first child that fails; the others repaint at their next paint.
  }
}

void NotifyChildrenPainted(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Only windows with the child style are told that their parent has painted.
    if ((static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE)) & WS_CHILD) != 0)
      SendSkinCommand(child, CMD_PARENT_PAINTED, 0);
  }
}
