// The wrapper kinds that paint a whole window from one composed image: static texts and icons
// of system dialogs, check boxes and radio buttons, group boxes, panels and containers, size
// boxes, up-down controls, tool bars, and popup menu windows.
#pragma once

#include <string>

#include "skin/window/TvkScrollWnd.h"

// A static text (section given by the creator, CHECKBOX for dialogs): the text in the section's
// colours with the system message font over the composed background. A static with WS_TABSTOP
// or WS_EX_STATICEDGE keeps its own look.
class TvkStaticWnd : public TvkMainWnd {
 public:
  using TvkMainWnd::TvkMainWnd;
  void WndProc(TMessage& message) override;

 protected:
  bool SkinCommand(TMessage& message) override;
  // Draws the content (text or icon) into the composed image.
  virtual void DrawContent(TBitmap& cache);
  bool KeepsOwnLook() const;
};

// Static icons and bitmaps (SS_ICON, SS_BITMAP): the icon at (0, 0) in its own size.
class TvkIconWnd : public TvkStaticWnd {
 public:
  using TvkStaticWnd::TvkStaticWnd;

 protected:
  void DrawContent(TBitmap& cache) override;
};

// Link controls: their text as a static's.
class TvkLinkWnd : public TvkStaticWnd {
 public:
  using TvkStaticWnd::TvkStaticWnd;
};

// A window painted as one face of its section (panels and the kinds below), with its caption
// centred.
class TvkFaceWnd : public TvkMainWnd {
 public:
  using TvkMainWnd::TvkMainWnd;
  void WndProc(TMessage& message) override;

 protected:
  // Composes the image: the section's face over the parent's image, then DrawContent.
  virtual void Compose();
  virtual void DrawContent(TBitmap& cache);
  virtual int FaceState() const { return 0; }
  void PaintNow(HDC dc);
  // Writes the window's caption into `r` of the image in the skin's colours for the face state.
  void WriteCaption(TBitmap& cache, UINT format, const TRect& r);
};

class TvkPanelWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;
};
// Panels inside dialogs (PANEL).
class TvkDlgPanelWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;
};
// Transparent containers: the parent's image shows through (section given).
class TvkTransPanelWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;

 protected:
  void DrawContent(TBitmap& cache) override {}
};
// Tool bars: the face of their section (BAR for flat bars), no caption.
class TvkToolBarWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;

 protected:
  void DrawContent(TBitmap& cache) override {}
};

// Up-down controls (SPEEDBUTTON_SMALL): two halves, each a face in its pressed or normal state.
class TvkSpinWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;

 protected:
  void Compose() override;
};

// Size boxes of dialogs ("scrollbar" class windows): GLOBALINFO's GRIPIMAGE over the face.
class TvkSizerWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;

 protected:
  void DrawContent(TBitmap& cache) override;
};

// Group boxes (GROUPBOX): the frame's face starts half a caption line down; the caption sits on
// the parent's image at the top left.
class TvkGroupBoxWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;

 protected:
  void Compose() override;
};

// Check boxes and radio buttons (CHECKBOX): the state glyph of GLOBALINFO (BOXCHECKED,
// BOXUNCHECKED, BOXGRAYED, RADIOCHECKED, RADIOUNCHECKED) and the caption beside it. The
// control's own behaviour (clicks, keyboard, BM_SETCHECK) is kept.
class TvkCheckBoxWnd : public TvkFaceWnd {
 public:
  using TvkFaceWnd::TvkFaceWnd;
  void WndProc(TMessage& message) override;
  // The glyph's name for the window's style and check state.
  std::string GlyphName() const;

 protected:
  void DrawContent(TBitmap& cache) override;
  int FaceState() const override;
};

// Popup menu windows ("#32768", MAINMENU). The menu painter asks CMD_SET_UPDATING for the
// border mark and sends CMD_MENU_BORDER; while a skinned popup is open (SkinnedPopupOpen) the
// wrapper draws the window's face with a 3-pixel frame.
inline bool SkinnedPopupOpen = false;
class TvkMnuWnd : public TvkScrollWnd {
 public:
  using TvkScrollWnd::TvkScrollWnd;
  bool BorderMark() const { return fBorderMark; }
  void WndProc(TMessage& message) override;

 private:
  void ComposeFace();
  bool fBorderMark = false;
};
