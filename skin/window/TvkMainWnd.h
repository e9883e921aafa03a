// Window wrappers: objects that attach to an existing window (a standard control, a control of a
// system dialog, a popup menu, a form) and paint it from the skin without changing the window's
// own code. A wrapper subclasses the window (or, for a framework control, replaces the control's
// WindowProc method), answers the skin commands on the window's behalf and paints the parts of
// its kind; everything it does not handle goes to the procedure it replaced.
//
// The family: TvkMainWnd is the base; TvkScrollWnd (TvkScrollWnd.h) adds skinned scroll bars in
// place of the standard ones; the kinds live in TvkEditWnd.h, TvkBtnWnd.h, TvkStaticWnd.h and
// TvkPanelWnds.h. A wrapper is made with MakeWrapper<Kind>(...), which constructs and attaches
// it in one step (attaching runs virtual hooks, so it cannot happen inside the constructor).
//
// The window property "VKSBSC" of a wrapped window holds its wrapper (WrapperOf). Everything runs
// on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "framework/Controls.h"
#include "framework/TBitmap.h"
#include "platform/Window.h"
#include "skin/paint/PaintTypes.h"

class TskSkinManager;
class TskCommonData;

// The property name under which a wrapped window keeps its wrapper.
inline constexpr const char* kWrapperProperty = "VKSBSC";

// Set while system dialogs are being wrapped: wrappers made meanwhile work in dialog mode.
inline bool WrappingDialogs = false;

class TvkMainWnd {
 public:
  // window: the window to wrap; section: the section when the skin data has none; manager: the
  // skin manager (none: the skin data's, else the default one); skinData: the creator's binding
  // (kept by the creator), or none to make an own one.
  TvkMainWnd(HWND window, const std::string& section, TskSkinManager* manager,
             TskCommonData* skinData);
  virtual ~TvkMainWnd();
  TvkMainWnd(const TvkMainWnd&) = delete;
  TvkMainWnd& operator=(const TvkMainWnd&) = delete;

  // Hooks the window. repaint: recalculate and repaint the frame at once.
  void Attach(bool repaint);
  // Gives the window its own procedure back (once); afterwards Destroyed is true.
  void Release();

  HWND Handle() const { return fHandle; }
  TskSkinManager* Manager() const;
  TskCommonData& SkinData() const { return *fSkinData; }
  // The wrapper let go of its window, or the window is gone (a framework control frees its
  // window without routing its last messages through the control).
  bool Destroyed() const { return fDestroyed || (fAttached && !IsWindow(fHandle)); }
  bool DialogMode() const { return fDialogMode; }
  const std::string& CachedText() const { return fText; }
  // The wrapper's composed image of the whole window.
  TBitmap& Cache() { return fCache; }
  // The framework control whose WindowProc the wrapper replaced (none for plain windows).
  TControl* HookedControl() const { return fHookedControl; }

  // The window procedure: every message of the wrapped window passes here first.
  virtual void WndProc(TMessage& message);

 protected:
  // Run while attaching, after the skin data is settled and before the window is hooked.
  virtual void InitHook() {}
  // Run when the wrapper releases its window (and for CMD_SKIN_REMOVE of its manager).
  virtual void ReleaseHook() {}
  // Marks the wrapper released without touching the window.
  virtual void MarkReleased() { fDestroyed = true; }
  // TvkScrollWnd reads its bars and asks for a frame recalculation while attaching.
  virtual void PrepareBars() {}
  virtual void FrameChanged(bool repaint);

  // The procedure the wrapper replaced.
  void CallDefault(TMessage& message);
  LRESULT CallDefault(UINT msg, WPARAM wParam, LPARAM lParam);
  // The common handling of Algorithms 3: the skin commands, hot control, print, text.
  void CommonHandling(TMessage& message);
  // Skin commands; true when answered.
  virtual bool SkinCommand(TMessage& message);

  // The skin is usable: a manager with an active, loaded skin and a valid section.
  bool SkinActive() const;
  // The window's size (window rectangle) and its top-left in the parent's client coordinates.
  TSize WindowSize() const;
  TPoint PositionInParent() const;
  // The parent's cached image at this window's place (Ready false when the parent has none).
  TParentBgRef ParentRef() const;
  // The parent's background colour (CMD_GET_BG_COLOR; the parent control's Color when it does
  // not answer; clBtnFace without a parent).
  TColor ParentColor() const;
  // Background composition: the cache is the section's face over the parent's image, or in
  // dialog mode (when asked) clWindow framed by the skin's border colour. Only while the
  // background is marked changed.
  void ComposeBackground(bool dialogFrame);
  // The section's face (layers, border, corner images) over r of the bitmap, in a state: the
  // control face of the skin data for a framework control; for a plain window the same, with
  // the parent window's colour where the parent has no image.
  void PaintFace(const TParentBgRef& ref, bool fillCentre, bool useParentForCorners, TBitmap& bmp,
                 TPoint offset, TRect r, int state);
  // The corner pixels of the border mask take the parent's colour (state).
  void PatchCorners(int state);
  // The window's font: the control's (framework control) or WM_GETFONT's.
  HFONT WindowFont();
  void RefreshText();

  HWND fHandle = nullptr;
  TskSkinManager* fManager = nullptr;
  TskCommonData* fSkinData = nullptr;
  std::unique_ptr<TskCommonData> fOwnData;
  TBitmap fCache;
  bool fDialogMode = false;

 private:
  std::string fText;
  TControl* fHookedControl = nullptr;
  TWndMethod fSavedMethod;
  WNDPROC fSavedProc = nullptr;
  WNDPROC fInstance = nullptr;
  bool fAttached = false;
  bool fDestroyed = false;
};

// The wrapper of a window, read from its property; none for an unwrapped window.
TvkMainWnd* WrapperOf(HWND window);

// Describes the font object (its face, height and style) in a framework font.
void AssignFontFromHandle(TFont& font, HFONT handle);

// Makes and attaches a wrapper of the given kind.
template <typename TKind, typename... TArgs>
std::unique_ptr<TKind> MakeWrapper(bool repaint, TArgs&&... args) {
  auto wrapper = std::make_unique<TKind>(std::forward<TArgs>(args)...);
  wrapper->Attach(repaint);
  return wrapper;
}
