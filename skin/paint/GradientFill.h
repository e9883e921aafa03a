// Linear colour interpolation over triangles, in the manner of a triangle gradient fill: vertex
// colours are 16-bit per channel (the byte shifted left by 8); a pixel takes the barycentric mix
// of its triangle's vertex colours at its centre, truncated back to 8 bits. A pixel belongs to
// a triangle when its centre lies inside or on an edge; pixels on an edge shared by two
// triangles get the same colour from either.
#pragma once

#include <array>
#include <cstdint>

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/paint/Gradient.h"

struct TvkTriVertex {
  int X = 0;
  int Y = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  std::uint16_t Alpha = 0;
};

// The five vertices of the four-corner kind over r: (Left, Top), the centre (Left + width div 2,
// Top + height div 2), (Right, Top), (Right, Bottom), (Left, Bottom), coloured by the first
// colours of entries 0..4; a vertex without an entry takes the colour of the vertex before it.
std::array<TvkTriVertex, 5> FourCornerVertices(const TRect& r, const TskGradArray& grad);

// Fills the triangles (0, 1, 2), (1, 2, 3), (0, 1, 4) and (4, 1, 3) of the vertices, limited to
// the pixels of clip, in a 24-bit bitmap.
void FillFourCornerGradient(TBitmap& bmp, const TRect& clip, const std::array<TvkTriVertex, 5>& v);

// Fills one triangle, limited to the pixels of clip.
void FillGradientTriangle(TBitmap& bmp, const TRect& clip, const TvkTriVertex& a,
                          const TvkTriVertex& b, const TvkTriVertex& c);
