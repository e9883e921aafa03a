// Fonts and text. Text is UTF-8; lengths are in bytes, -1 meaning "up to the terminating
// zero". Fonts come from fontconfig; classic face names map to installed families first.
#pragma once

#include <string>

#include "platform/GdiTypes.h"
#include "platform/Types.h"

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Width is the sum of the characters' advances, height the font's cell height; no prefix
// processing.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, TSize* size);
// Draws the text at the reference point per SetTextAlign, rotated by the font's escapement
// about that point. OPAQUE mode fills the text cell with the background colour first.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
// ETO_OPAQUE fills the rectangle with the background colour; ETO_CLIPPED clips to it. Per-
// character spacing is not supported and must be null.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const TRect* rect, const char* text, int length,
                const int* spacing);
// Lays out and draws (or with DT_CALCRECT only measures) text in the rectangle. Returns the
// text height; with DT_VCENTER or DT_BOTTOM the offset from rect->top to the bottom of the
// text; 0 on failure. DT_CALCRECT sets rect->right to left + the widest line and
// rect->bottom to top + the height. Words longer than the width of a DT_WORDBREAK rectangle
// are broken between characters so that no line is wider than the rectangle.
int DrawText(HDC dc, const char* text, int length, TRect* rect, UINT format);

// The installed font file that a face name resolves to (empty when none), for diagnostics.
std::string ResolveFontFile(const char* faceName, int weight, bool italic);
