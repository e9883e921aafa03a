// Drawing objects of the framework: fonts, pens, brushes and the canvas over a device context,
// plus the colour constants. Colours are 0x00BBGGRR; a colour with the high bit set names a
// system colour (low byte = COLOR_x) that ColorToRGB resolves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "platform/Gdi.h"
#include "platform/Types.h"

constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000u);
constexpr TColor SystemColor(int index) {
  return kSystemColorFlag | index;
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;

// The RGB value of a colour; system colours are looked up.
TColor ColorToRGB(TColor color);
// Parses "clRed", "clBtnFace", a decimal or "$00BBGGRR"; false when unknown.
bool IdentToColor(const std::string& name, TColor* color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A change notice shared by the drawing objects: the owner (a canvas or control) listens.
class TGraphicsObject : public TPersistent {
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange)
      OnChange();
  }
};

class TFont : public TGraphicsObject {
  P1_DECLARE_CLASS()

 public:
  TFont();
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  // Height in pixels (negative: character height); Size in points at 96 DPI.
  int Height() const { return fHeight; }
  void SetHeight(int height);
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  int Charset() const { return fCharset; }
  void SetCharset(int charset);
  // A font object for the current description, made on first use and remade after a change.
  HFONT Handle();
  void Assign(const TPersistent& source) override;

 private:
  void Modified();
  std::string fName = "MS Sans Serif";
  int fHeight = -11;
  TFontStyles fStyle = 0;
  TColor fColor = clWindowText;
  int fCharset = 1;
  HFONT fHandle = nullptr;
};

enum class TPenStyle { psSolid, psDash, psDot, psClear };
using enum TPenStyle;
enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

class TPen : public TGraphicsObject {
  P1_DECLARE_CLASS()

 public:
  TPen() = default;
  ~TPen() override;
  TPen(const TPen&) = delete;
  TPen& operator=(const TPen&) = delete;
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  int Width() const { return fWidth; }
  void SetWidth(int width);
  TPenStyle Style() const { return fStyle; }
  void SetStyle(TPenStyle style);
  HPEN Handle();
  void Assign(const TPersistent& source) override;

 private:
  void Modified();
  TColor fColor = clBlack;
  int fWidth = 1;
  TPenStyle fStyle = psSolid;
  HPEN fHandle = nullptr;
};

class TBrush : public TGraphicsObject {
  P1_DECLARE_CLASS()

 public:
  TBrush() = default;
  ~TBrush() override;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return fStyle; }
  void SetStyle(TBrushStyle style);
  HBRUSH Handle();
  void Assign(const TPersistent& source) override;

 private:
  void Modified();
  TColor fColor = clWhite;
  TBrushStyle fStyle = bsSolid;
  HBRUSH fHandle = nullptr;
};

class TGraphic;

enum TCopyMode : DWORD { cmSrcCopy = SRCCOPY, cmSrcInvert = SRCINVERT };

// Draws on a device context it does not own. The font, pen and brush are selected into the DC
// before each drawing call, so changes between calls take effect. Without a handle, Handle()
// asks OnRequireHandle (a control's or bitmap's canvas makes one on demand); drawing with no DC
// at all raises EInvalidOperation "Canvas does not allow drawing".
class TCanvas : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle();
  bool HandleAllocated() const { return fHandle != nullptr; }
  // Points the canvas at another DC (or none); the previous DC's objects are restored.
  void SetHandle(HDC dc);
  std::function<HDC()> OnRequireHandle;

  TFont& Font() { return fFont; }
  TPen& Pen() { return fPen; }
  TBrush& Brush() { return fBrush; }
  TCopyMode CopyMode() const { return fCopyMode; }
  void SetCopyMode(TCopyMode mode) { fCopyMode = mode; }
  TPoint PenPos();
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }

  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  void TextOut(int x, int y, const std::string& text);
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(const TRect& rect);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void Ellipse(const TRect& rect);
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight);
  void Pie(const TRect& rect, TPoint start, TPoint end);
  void Arc(const TRect& rect, TPoint start, TPoint end);
  // Draws a picture at its own size, or stretched into the rectangle; transparent bitmaps leave
  // their key colour out and pictures with alpha are blended.
  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);
  // Copies a rectangle of another canvas in CopyMode, stretching as needed.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

 private:
  HDC RequireHandle();
  void SelectFont();
  void SelectPenBrush();
  void Deselect();

  HDC fHandle = nullptr;
  TFont fFont;
  TPen fPen;
  TBrush fBrush;
  TCopyMode fCopyMode = cmSrcCopy;
  HGDIOBJ fOldFont = nullptr;
  HGDIOBJ fOldPen = nullptr;
  HGDIOBJ fOldBrush = nullptr;
};

class TStream;

// A picture that knows its size and draws itself on a canvas.
class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return fTransparent; }
  virtual void SetTransparent(bool on) { fTransparent = on; }
  // Draws into the rectangle of the canvas (stretching when sizes differ).
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  void LoadFromFile(const std::string& path);

 private:
  bool fTransparent = false;
};

// Draws pixels into a DC: opaque, leaving out a key colour, or blending straight alpha (32-bit
// sources with useAlpha). Reads the destination back so that clipping and origins apply.
void DrawDibOn(HDC dc, const TRect& dest, const TDib& source, bool useKey, TColor key,
               bool useAlpha);
