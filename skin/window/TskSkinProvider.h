// The form-frame provider: a non-visual component dropped on a form that takes over everything
// outside the form's client area (frame, caption, caption icon, caption buttons, menu line) and
// paints it from the active skin. The whole window image is composed into the skin data's cache
// bitmap, which child controls read as their parent background; the screen only ever receives
// copies of it. Corners whose skin pixels are see-through become holes in the window region.
//
// The provider never changes the size of the non-client area: frame and caption keep the
// thicknesses the system gives the window's style, taken from the system metrics.
//
// It subclasses the form through the form's replaceable WindowProc (SkinWndProc) from its
// construction and gives it back in its destructor. Companions that other units build (the
// child control adapter, the form's own skinned scroll bars, the menu-line item painter) are
// reached through the narrow interfaces of ProviderCompanions.h; the provider works without
// them. The caption buttons and the skinned window menu (TskSystemMenu) are its own.
//
// Process-wide (user-interface thread only): ProviderForms, the forms that carry a provider.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/TBitmap.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/ProviderCompanions.h"
#include "skin/window/TskSystemMenu.h"
#include "skin/window/TskTitleButtons.h"

enum TskGripMode { gmNone, gmRightBottom };
enum TskResizeMode { rmStandard, rmBorder };

// A replacement caption icon; empty by default (the form's or the application's icon is used).
struct TskTitleIcon {
  TBitmap Glyph;
  int Width = 0;   // 0: the size class of the caption height
  int Height = 0;
};

// Caption button ids: the non-client hit codes they answer.
constexpr int kButtonNone = 0;
constexpr int kButtonMin = 8;     // HTMINBUTTON
constexpr int kButtonMax = 9;     // HTMAXBUTTON
constexpr int kButtonClose = 20;  // HTCLOSE
constexpr int kButtonHelp = 21;   // HTHELP

// The skin data's kind code of a form.
constexpr unsigned kControlTypeForm = 224;

class TskSkinProvider : public TComponent, public TskProviderLink {
  P1_DECLARE_CLASS()

 public:
  explicit TskSkinProvider(TComponent* owner);
  ~TskSkinProvider() override;
  TskSkinProvider(const TskSkinProvider&) = delete;
  TskSkinProvider& operator=(const TskSkinProvider&) = delete;

  // --- published ---
  TskCommonData& SkinData() { return fSkinData; }
  TAlignment CaptionAlignment() const { return fCaptionAlignment; }
  void SetCaptionAlignment(TAlignment alignment);
  TskGripMode GripMode() const { return fGripMode; }
  void SetGripMode(TskGripMode mode) { fGripMode = mode; }
  bool MakeSkinMenu() const { return fMakeSkinMenu; }
  void SetMakeSkinMenu(bool on) { fMakeSkinMenu = on; }
  const std::string& MenuLineSkin() const { return fMenuLineSkin; }
  void SetMenuLineSkin(const std::string& section) { fMenuLineSkin = section; }
  TskResizeMode ResizeMode() const { return fResizeMode; }
  void SetResizeMode(TskResizeMode mode) { fResizeMode = mode; }
  bool ScreenSnap() const { return fScreenSnap; }
  void SetScreenSnap(bool on) { fScreenSnap = on; }
  int SnapBuffer() const { return fSnapBuffer; }
  void SetSnapBuffer(int pixels) { fSnapBuffer = pixels; }
  bool ShowAppIcon() const { return fShowAppIcon; }
  void SetShowAppIcon(bool on);
  TskTitleIcon& TitleIcon() { return fTitleIcon; }
  const std::string& TitleSkin() const { return fTitleSkin; }
  void SetTitleSkin(const std::string& section);
  bool UseGlobalColor() const { return fUseGlobalColor; }
  void SetUseGlobalColor(bool on);
  TskTitleButtons& TitleButtons() { return fTitleButtons; }
  void SetTitleButtons(const TskTitleButtons& buttons) { fTitleButtons.Assign(buttons); }

  // --- the form and its geometry (window coordinates, evaluated on demand) ---
  // The form this provider skins; null for an inert provider (no form, or a second provider).
  TCustomForm* Form() const { return fForm; }
  bool FramePresent() const;
  int CaptionBandHeight() const;
  int FrameThickX() const;
  int FrameThickY() const;
  int WindowWidth() const;
  int WindowHeight() const;
  int MenuLineHeight() const;
  bool MenuLineShown() const;
  int MenuRowCount();
  int TopAreaHeight() const;
  TPoint ClientOffset() const;
  bool IconShown() const;
  TSize IconSize() const;
  TRect IconRect() const;
  // The caption text's rectangle before it is centred on the text's height.
  TRect CaptionTextRect() const;

  // --- caption buttons and the window menu ---
  TFrameButtonData BtnCloseData, BtnMaxData, BtnMinData, BtnHelpData;
  int HotButton = kButtonNone;
  int UserButtonMask = -1;
  void FindButtonMasks();
  // Sum over the shown system buttons and all user buttons of their width plus the skin's
  // button spacing.
  int CaptionButtonsWidth() const;
  // A user button's width: its glyph's width + 2 or the user-button mask's, the larger.
  int UserButtonWidth(const TskTitleButton& button) const;
  int ButtonHeight() const;
  void DrawCaptionButtons();
  // Which system buttons show and may act, from the border icons, border style and state.
  bool ShowsClose() const;
  bool ShowsMax() const;
  bool ShowsMin() const;
  bool AllowsMax() const;
  bool AllowsMin() const;
  bool AllowsRestore() const;
  // Redraws one caption button from ButtonsBackup onto the cache and the window.
  void RedrawOneButton(int id);
  // The skin's part of WM_NCHITTEST for a screen point: a button id, HTSYSMENU, HTBOTTOMRIGHT
  // for the grip, HTTRANSPARENT outside a maximized window, or 0 / HTCAPTION for "ask the
  // window's own hit test".
  LRESULT SkinHitTest(TPoint screen);
  void MakeButtonHot(int id, bool repaint = true);
  void MakeButtonPressed(int id);
  TFrameButtonData* ButtonData(int id);
  TskSystemMenu* SystemMenu() const { return fSystemMenu.get(); }
  // Pops the window menu up at a screen point (with the list of skins when MakeSkinMenu).
  void PopupSystemMenu(int x, int y);
  // Below the caption icon, where a click on the icon and Alt+Space open the window menu.
  TPoint SystemMenuPoint() const;

  // --- painting ---
  void SkinWndProc(TMessage& message);
  void ComposeWindowImage();
  void RecomposeCaption();
  void CopyFrameToDC(HDC dc);
  void CopyClientToDC(HDC dc, bool fromPaint);
  void ActivateSkinning();
  void CollectCornerRects();
  void SetFormRegion(bool redraw);
  const std::vector<TRect>& RegionRects() const { return fRegionRects; }
  // The window region the corner rectangles give: the window's rectangle without them.
  HRGN MakeFormRegion() const;

  bool FormIsActive() const { return fFormIsActive; }
  bool RegionStale() const { return fRegionStale; }
  bool FullRepaint() const { return fFullRepaint; }
  TBitmap* TitleBackup() const { return fTitleBackup.get(); }
  TBitmap& ButtonsBackup() { return fButtonsBackup; }
  TBitmap& MenuBandBmp() { return fMenuBandBmp; }
  // How often the whole window image (or, on the fast path, the caption band) was recomposed.
  std::uint64_t FullCompositions() const { return fFullCompositions; }
  std::uint64_t CaptionCompositions() const { return fCaptionCompositions; }

  // Companions: set by the units that build them (see ProviderCompanions.h).
  TskProviderAdapter* Adapter() const { return fAdapter.get(); }
  TskFormScrollWrapper* FormScrollWrapper() const { return fFormScrollWrapper.get(); }

  // TskProviderLink: what the skin manager asks of a provider.
  TskSkinManager* ProviderManager() const override { return fSkinData.GetSkinManager(); }
  void AnimateSkinChange(int time) override;
  void RebuildFrame() override;

  // The form's whole window (frame, client, children) as it shows on the screen, into a
  // 24-bit bitmap of the window's size.
  void PaintWindowImage(TBitmap& out);

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TskProviderMessages;
  bool Skinned() const;
  bool FormCreating() const;
  bool FormShowing() const;
  bool Iconic() const;
  bool Maximized() const;
  void MarkChanged() { fSkinData.BGChanged = true; }
  void SendNcPaint();
  void ApplyGlobalColor();
  void RemoveSysMenuStyle();
  void RestoreSysMenuStyle();
  void CreateAdapter();
  void RefreshScrollWrapper();
  void ReleaseCache();
  void PaintFrameTo(HDC dc);
  void PaintTitleBand(const TRect& r, int state);
  void PaintCaptionIcon();
  void PaintTitleBarMask(int state);
  void PaintCaptionText(int state);
  void PaintMenuLine(int state);
  void SaveButtonsBackup(int height);
  void RestoreButtonsBackup();
  void PlaceButton(TFrameButtonData& data, int& x, int maskIndex, bool enabled, int width = -1);
  void DrawSystemButtons(int& x);
  void DrawUserGlyph(const TskTitleButton& button, bool pressed);
  TskTitleButton* UserButton(int id) const;
  void CopyButtonToWindow(const TRect& windowRect);
  int ButtonWidth(const TFrameButtonData& data) const;
  int TitleSectionIndex() const;
  std::string TitleSectionName() const;
  int State() const { return fFormIsActive ? 1 : 0; }

  // Message handlers.
  void HandleSkinCommand(TMessage& message);
  void WmNcHitTest(TMessage& message);
  void WmNcLButtonDown(TMessage& message);
  void WmNcLButtonUp(TMessage& message);
  void WmNcLButtonDblClk(TMessage& message);
  void WmNcRButtonDown(TMessage& message);
  void WmNcRButtonUp(TMessage& message);
  void BuildSkinList();
  void WmNcPaint(TMessage& message);
  void WmNcActivate(TMessage& message);
  void WmPaint(TMessage& message);
  void WmPrint(TMessage& message);
  void WmWindowPosChanging(TMessage& message);
  void WmWindowPosChanged(TMessage& message);
  void WmSysCommand(TMessage& message);
  void ShowingChanged(TMessage& message);
  // WM_NCLBUTTONDOWN with ResizeMode rmBorder: starts the outline drag; false when it does not.
  bool StartOutlineDrag(TMessage& message);

  TCustomForm* fForm = nullptr;
  TWndMethod fSavedWndProc;
  TskCommonData fSkinData{this, kControlTypeForm, true};
  TAlignment fCaptionAlignment = taLeftJustify;
  TskGripMode fGripMode = gmNone;
  bool fMakeSkinMenu = false;
  std::string fMenuLineSkin;
  TskResizeMode fResizeMode = rmStandard;
  bool fScreenSnap = false;
  int fSnapBuffer = 10;
  bool fShowAppIcon = true;
  TskTitleIcon fTitleIcon;
  TskTitleButtons fTitleButtons{this};
  std::string fTitleSkin;
  bool fUseGlobalColor = true;

  bool fFormIsActive = true;
  std::vector<TRect> fRegionRects;
  bool fRegionStale = true;
  bool fSettingRegion = false;
  bool fFullRepaint = true;
  bool fShowAnimating = false;
  bool fMenuRebuilt = false;
  bool fPaintedOnce = false;
  TBitmap fButtonsBackup;
  std::unique_ptr<TBitmap> fTitleBackup;
  TBitmap fMenuBandBmp;
  int fMenuRowCount = -1;
  std::uint64_t fFullCompositions = 0;
  std::uint64_t fCaptionCompositions = 0;

  std::unique_ptr<TskProviderAdapter> fAdapter;
  std::unique_ptr<TskFormScrollWrapper> fFormScrollWrapper;
  std::unique_ptr<TskSystemMenu> fSystemMenu;
  bool fActivated = false;
  bool fWindowGone = false;  // between the form window's WM_DESTROY and a new WM_CREATE
};

// The forms that carry a provider, in order of their providers' construction.
const std::vector<TCustomForm*>& ProviderForms();
// The provider of a form (by CMD_GET_PROVIDER), or null.
TskSkinProvider* ProviderOf(TCustomForm* form);
