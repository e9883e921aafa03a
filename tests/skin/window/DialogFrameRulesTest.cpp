// A system dialog's frame kind, its system-metric thicknesses, its caption-button rules and its
// window menu's items.
#include <gtest/gtest.h>

#include "skin/window/DialogFrameRules.h"

namespace {

// A message box's own style.
constexpr DWORD kMessageBox = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPSIBLINGS;

TEST(DialogFrameRules, FrameKindFollowsTheStyle) {
  struct Case {
    const char* name;
    DWORD style;
    int kind;
  };
  const Case cases[] = {
      {"message box: fixed modal frame", kMessageBox, 0},
      {"popup with a thin border only", WS_POPUP | WS_BORDER | WS_THICKFRAME, 2},
      {"popup without caption", WS_POPUP | DS_MODALFRAME, 2},
      {"sizeable popup with caption", WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME, 3},
      {"overlapped with caption, no frame bits", WS_CAPTION, 3},
      {"child-style caption with modal frame", WS_CAPTION | DS_MODALFRAME, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DialogFrameKind(c.style), c.kind);
  }
}

TEST(DialogFrameRules, ThicknessesComeFromTheSystemMetrics) {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  ASSERT_GT(caption, 0);
  TDialogMetrics fixed = DialogMetrics(0, kMessageBox);
  EXPECT_EQ(fixed.FrameThickX, GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(fixed.FrameThickY, GetSystemMetrics(SM_CYFIXEDFRAME));
  EXPECT_EQ(fixed.CaptionBandHeight, caption);
  // Not initialised yet: measured as a fixed frame.
  TDialogMetrics fresh = DialogMetrics(1, kMessageBox);
  EXPECT_EQ(fresh.FrameThickX, fixed.FrameThickX);
  TDialogMetrics sizeable = DialogMetrics(3, WS_POPUP | WS_CAPTION | WS_THICKFRAME);
  EXPECT_EQ(sizeable.FrameThickX, GetSystemMetrics(SM_CXSIZEFRAME));
  EXPECT_EQ(sizeable.FrameThickY, GetSystemMetrics(SM_CYSIZEFRAME));
  // The caption band follows the current style: half a caption is none.
  EXPECT_EQ(DialogMetrics(3, WS_POPUP | WS_BORDER | WS_THICKFRAME).CaptionBandHeight, 0);
  const TDialogMetrics popup = DialogMetrics(2, WS_POPUP | WS_CAPTION);
  EXPECT_EQ(popup.FrameThickX + popup.FrameThickY + popup.CaptionBandHeight, 0);
}

TEST(DialogFrameRules, CaptionButtonRules) {
  const DWORD all = kMessageBox | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  // A message box: close only.
  TDialogRules box = DialogRules(kMessageBox, 0, 0, 0, false, false);
  EXPECT_TRUE(box.HasSysMenu && box.CloseAllowed);
  EXPECT_FALSE(box.HasMaxBox || box.HasMinBox || box.HasHelp || box.MaxAllowed ||
               box.MinAllowed || box.RestoreAllowed);
  // CS_NOCLOSE: the button stays but may not act.
  TDialogRules noClose = DialogRules(kMessageBox, 0, CS_NOCLOSE, 0, false, false);
  EXPECT_TRUE(noClose.HasSysMenu);
  EXPECT_FALSE(noClose.CloseAllowed);
  // A fixed frame never maximizes; a sizeable one does until it is maximized.
  EXPECT_FALSE(DialogRules(all, 0, 0, 0, false, false).MaxAllowed);
  EXPECT_TRUE(DialogRules(all, 0, 0, 3, false, false).MaxAllowed);
  TDialogRules maximized = DialogRules(all, 0, 0, 3, true, false);
  EXPECT_FALSE(maximized.MaxAllowed);
  EXPECT_TRUE(maximized.RestoreAllowed && maximized.MinAllowed);
  TDialogRules iconic = DialogRules(all, 0, 0, 3, false, true);
  EXPECT_FALSE(iconic.MinAllowed);
  EXPECT_TRUE(iconic.RestoreAllowed);
  // Restore needs a maximize box.
  EXPECT_FALSE(DialogRules(kMessageBox | WS_MINIMIZEBOX, 0, 0, 3, false, true).RestoreAllowed);
  EXPECT_TRUE(DialogRules(kMessageBox, WS_EX_CONTEXTHELP, 0, 0, false, false).HasHelp);
}

TEST(DialogFrameRules, WindowMenuItems) {
  using Items = std::array<TDialogMenuItemState, 6>;
  // A message box (fixed frame): Move and Close only, no Restore or Size.
  Items box = DialogMenuStates(DialogRules(kMessageBox, 0, 0, 0, false, false), 0, false, false);
  EXPECT_FALSE(box[dmRestore].Visible);
  EXPECT_TRUE(box[dmMove].Visible && box[dmMove].Enabled);
  EXPECT_FALSE(box[dmSize].Visible);
  EXPECT_FALSE(box[dmMinimize].Visible || box[dmMaximize].Visible);
  EXPECT_TRUE(box[dmClose].Visible && box[dmClose].Enabled);

  // Without a window menu: no Close, no Restore; Move is always there.
  Items bare = DialogMenuStates(DialogRules(WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 3,
                                            false, false),
                                3, false, false);
  EXPECT_FALSE(bare[dmClose].Visible || bare[dmRestore].Visible);
  EXPECT_TRUE(bare[dmMove].Visible && bare[dmSize].Visible && bare[dmSize].Enabled);

  // A maximized sizeable dialog with both boxes: Restore on, Move and Maximize off.
  const DWORD all = kMessageBox | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  Items max = DialogMenuStates(DialogRules(all, 0, 0, 3, true, false), 3, true, false);
  EXPECT_TRUE(max[dmRestore].Visible && max[dmRestore].Enabled);
  EXPECT_FALSE(max[dmMove].Enabled);
  EXPECT_TRUE(max[dmMaximize].Visible);
  EXPECT_FALSE(max[dmMaximize].Enabled);
  EXPECT_TRUE(max[dmMinimize].Enabled);
  // Iconic: no Size, no Minimize.
  Items icon = DialogMenuStates(DialogRules(all, 0, 0, 3, false, true), 3, false, true);
  EXPECT_FALSE(icon[dmSize].Enabled || icon[dmMinimize].Enabled);
  // Not initialised yet (kind 1): Size shows but may not act.
  Items fresh = DialogMenuStates(DialogRules(all, 0, 0, 1, false, false), 1, false, false);
  EXPECT_TRUE(fresh[dmSize].Visible);
  EXPECT_FALSE(fresh[dmSize].Enabled);
}

}  // namespace
