// The pieces of the Frost skin's pictures: its palette and one function per piece that knows its
// size, states, border widths and how to draw each state image.
#pragma once

#include "platform/Types.h"
#include "tools/skinart/SkinPiece.h"

namespace frost {

using skinart::TPiece;
using skinart::TTurn;

// --- Palette ------------------------------------------------------------------------------------

inline constexpr TColor kGround = RGB(234, 238, 244);     // form client
inline constexpr TColor kGroundTop = RGB(246, 248, 251);  // form gradient, top
inline constexpr TColor kGroundLow = RGB(220, 227, 237);  // form gradient, bottom
inline constexpr TColor kBand = RGB(208, 218, 232);       // the window frame between its lines
inline constexpr TColor kEdgeIdle = RGB(150, 164, 184);   // outlines of inactive or idle parts
inline constexpr TColor kEdge = RGB(96, 128, 172);        // outlines of normal parts
inline constexpr TColor kEdgeHot = RGB(52, 120, 214);     // outlines of hot parts
inline constexpr TColor kEdgePressed = RGB(38, 88, 160);
inline constexpr TColor kCaption = RGB(72, 132, 212);     // the active caption, top
inline constexpr TColor kCaptionLow = RGB(40, 88, 164);   // the active caption, bottom
inline constexpr TColor kText = RGB(28, 38, 54);
inline constexpr TColor kTextDim = RGB(92, 104, 122);
inline constexpr TColor kTextHot = RGB(8, 52, 120);
inline constexpr TColor kTrack = RGB(226, 231, 238);
inline constexpr TColor kGlow = RGB(150, 190, 240);  // the skin's standard glow
inline constexpr TColor kBlack = RGB(0, 0, 0);
inline constexpr TColor kWhite = RGB(255, 255, 255);

TPiece FormFrame();
TPiece TitleFrame();
TPiece TitleBar();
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

// Caption buttons: round faces with thin signs; the close button turns red when hot.
enum class TCaptionSign { Close, Max, Min, Restore, Help, None };
TPiece CaptionButton(TCaptionSign sign);
TPiece SmallRestore();

enum class TMark { None, Check, Partial };
TPiece ChoiceGlyph(bool round, TMark mark, int size);
TPiece MenuCheck();
TPiece Grip();

}  // namespace frost
