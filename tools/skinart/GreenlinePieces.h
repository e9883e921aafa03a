// The pieces of the Greenline skin's pictures: the palette, the piece record and one function
// per piece that knows its size, states, border widths and how to draw each state image.
#pragma once

#include <functional>
#include <string>

#include "platform/Types.h"
#include "tools/skinart/SkinPiece.h"

namespace greenline {

// --- Palette ------------------------------------------------------------------------------------

inline constexpr TColor kGround = RGB(22, 28, 24);      // form client
inline constexpr TColor kGroundTop = RGB(30, 38, 33);   // form gradient, top
inline constexpr TColor kGroundLow = RGB(17, 21, 19);   // form gradient, bottom
inline constexpr TColor kFrameFill = RGB(14, 18, 16);   // the window frame between its lines
inline constexpr TColor kFrameInner = RGB(34, 44, 38);  // inner bevel line of the frame
inline constexpr TColor kLineDim = RGB(44, 86, 58);     // outlines of idle parts
inline constexpr TColor kLine = RGB(58, 128, 80);       // outlines of normal parts
inline constexpr TColor kLineHot = RGB(86, 210, 118);   // outlines of hot parts
inline constexpr TColor kLinePressed = RGB(66, 168, 96);
inline constexpr TColor kText = RGB(196, 228, 204);
inline constexpr TColor kTextDim = RGB(138, 166, 148);
inline constexpr TColor kTextHot = RGB(234, 255, 238);
inline constexpr TColor kGreenText = RGB(110, 235, 140);  // edit text
inline constexpr TColor kGreenTextHot = RGB(156, 255, 178);
inline constexpr TColor kTrack = RGB(16, 20, 18);
inline constexpr TColor kShadowGreen = RGB(0, 128, 0);  // the skin's standard glow (32768)
inline constexpr TColor kBlack = RGB(0, 0, 0);
inline constexpr TColor kWhite = RGB(255, 255, 255);
using skinart::kKey;
using skinart::TNotation;
using skinart::TPiece;
using skinart::TTurn;

TPiece FormFrame();
TPiece TitleFrame();
TPiece TitleBar();
TPiece GroundTexture();
TPiece ButtonFrame();
TPiece HugeButtonFrame();
TPiece EditFrame();
TPiece BoxFrame(TColor outline);
TPiece Trough(bool keyCorners);
TPiece ProgressFrame();
TPiece StatusTopLine();
TPiece DividerLine();
TPiece SliderChannel();
TPiece MenuFrame();
TPiece MenuItemFrame();
TPiece HintFrame();

TPiece Tab(TTurn turn);
TPiece ScrollButton();
TPiece Arrow(TTurn turn);
TPiece Thumb(bool vertical);
TPiece Track(bool vertical);

// Caption buttons: the sign drawn on the face.
using TSign = std::function<void(TSkinCell&, TRgba)>;
TPiece CaptionButton(int height, TSign sign, bool close);
void CloseSign(TSkinCell& c, TRgba colour);
void MaxSign(TSkinCell& c, TRgba colour);
void MinSign(TSkinCell& c, TRgba colour);
void RestoreSign(TSkinCell& c, TRgba colour);
void HelpSign(TSkinCell& c, TRgba colour);
void NoSign(TSkinCell& c, TRgba colour);
TPiece SmallRestore();

enum class TMark { None, Check, Partial };
TPiece ChoiceGlyph(bool round, TMark mark, int size);
TPiece MenuCheck();
TPiece Grip();
// The group box's corner images: its frame's rounded corner lit in the hot green, a plain
// (key-coloured) glyph; drawn for the top-left corner and turned for the others.
TPiece CornerAccent(TTurn turn);
// A one-pixel alpha texture laid over the status bar in its normal state (draw mode 10): a faint
// green glaze.
TPiece Glaze();

}  // namespace greenline
