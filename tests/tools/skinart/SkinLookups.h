// What the program's windows look up in a skin, and checks of a skin's pictures that hold for
// every skin the program ships.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "skin/store/TskSkinTables.h"

namespace skin_lookups {

// The sections the engine asks for while it paints the program's windows.
inline const char* const kWindowSections[] = {"GLOBALINFO",
                              "FORM",
                              "FORMTITLE",
                              "DIALOG",
                              "MDIAREA",
                              "MAINMENU",
                              "MENUITEM",
                              "MENULINE",
                              "EXTRALINE",
                              "DIVIDER",
                              "BUTTON",
                              "SPEEDBUTTON",
                              "SPEEDBUTTON_SMALL",
                              "TOOLBUTTON",
                              "EDIT",
                              "COMBOBOX",
                              "COMBOBTN",
                              "CHECKBOX",
                              "RADIOBUTTON",
                              "GROUPBOX",
                              "PANEL",
                              "PANEL_LOW",
                              "BAR",
                              "BARTITLE",
                              "DRAGBAR",
                              "SPLITTER",
                              "TOOLBAR",
                              "TRACKBAR",
                              "TABSHEET",
                              "PAGECONTROL",
                              "TABTOP",
                              "TABBOTTOM",
                              "TABLEFT",
                              "TABRIGHT",
                              "COLHEADER",
                              "STATUSBAR",
                              "GAUGE",
                              "PROGRESSH",
                              "PROGRESSV",
                              "WEBBUTTON",
                              "HINT",
                              "SCROLLBTNTOP",
                              "SCROLLBTNBOTTOM",
                              "SCROLLBTNLEFT",
                              "SCROLLBTNRIGHT",
                              "SCROLLSLIDERH",
                              "SCROLLSLIDERV",
                              "SCROLLBAR1H",
                              "SCROLLBAR1V",
                              "SCROLLBAR2H",
                              "SCROLLBAR2V"};

// The images they look up (section, key), found directly or through a parent section.
inline const std::pair<const char*, const char*> kWindowImages[] = {
    {"GLOBALINFO", "BICONCLOSE"},     {"GLOBALINFO", "BICONMAX"},
    {"GLOBALINFO", "BICONNORM"},      {"GLOBALINFO", "BICONMIN"},
    {"GLOBALINFO", "BICONHELP"},      {"GLOBALINFO", "SICONNORM"},
    {"GLOBALINFO", "BOXCHECKED"},     {"GLOBALINFO", "BOXUNCHECKED"},
    {"GLOBALINFO", "BOXGRAYED"},      {"GLOBALINFO", "RADIOCHECKED"},
    {"GLOBALINFO", "RADIOUNCHECKED"}, {"GLOBALINFO", "RADIOGRAYED"},
    {"GLOBALINFO", "SMALLCHECKED"},   {"GLOBALINFO", "SMALLUNCHECKED"},
    {"GLOBALINFO", "SMALLGRAYED"},    {"GLOBALINFO", "CHECK"},
    {"GLOBALINFO", "GRIPIMAGE"},      {"GLOBALINFO", "TITLEBUTTON"},
    {"FORM", "BORDERSMASK"},          {"FORM", "TITLEBAR"},
    {"FORMTITLE", "BORDERSMASK"},     {"DIALOG", "BORDERSMASK"},
    {"DIALOG", "TITLEBAR"},           {"MAINMENU", "BORDERSMASK"},
    {"MENUITEM", "BORDERSMASK"},      {"TRACKBAR", "SLIDERCHANNEL"},
    {"BUTTON", "BORDERSMASK"},        {"BUTTON_HUGE", "BORDERSMASK"},
    {"EDIT", "BORDERSMASK"},          {"COMBOBOX", "GLYPHMASK"},
    {"GROUPBOX", "BORDERSMASK"},      {"GAUGE", "BORDERSMASK"},
    {"PROGRESSH", "BORDERSMASK"},     {"PROGRESSV", "BORDERSMASK"},
    {"STATUSBAR", "STATUSPANELMASK"}, {"DIVIDER", "BORDERSMASK"},
    {"HINT", "BORDERSMASK"},          {"TABTOP", "BORDERSMASK"},
    {"TABBOTTOM", "BORDERSMASK"},     {"TABLEFT", "BORDERSMASK"},
    {"TABRIGHT", "BORDERSMASK"},      {"SCROLLBTNTOP", "GLYPHMASK"},
    {"SCROLLBTNBOTTOM", "GLYPHMASK"}, {"SCROLLBTNLEFT", "GLYPHMASK"},
    {"SCROLLBTNRIGHT", "GLYPHMASK"},  {"SCROLLSLIDERH", "BORDERSMASK"},
    {"SCROLLSLIDERV", "BORDERSMASK"}, {"SCROLLBAR1H", "BORDERSMASK"},
    {"SCROLLBAR2H", "BORDERSMASK"},   {"SCROLLBAR1V", "BORDERSMASK"},
    {"SCROLLBAR2V", "BORDERSMASK"}};

// The picture a mask is cut from.
inline const TBitmap& Picture(const TskSkinTables& tables, const TskMaskData& m) {
  // Uses the mask's own picture when Bmp is set, and the master bitmap otherwise.
  return m.Bmp ? *m.Bmp : tables.MasterBitmap();
}

// Three bytes per pixel from row y, so the picture must be 24-bit and x, y must lie inside it; the
// key colour 255, 0, 255 reads the same in either channel order.
inline bool IsKeyPixel(const TBitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
  return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

// Every piece lies inside its picture and splits into whole state images (and, with an alpha
// half, two equal halves); a frame's borders fit its state image.
inline void ExpectPiecesInsideTheirPictures(const TskSkinTables& tables) {
  // Fatal on an empty table, so the loop below cannot pass by checking nothing.
  ASSERT_FALSE(tables.Masks().empty());
  for (const TskMaskData& m : tables.Masks()) {
    // Names the section and key in every failure raised inside this iteration.
    SCOPED_TRACE(m.SectionName + "/" + m.PropertyName);
    const TBitmap& picture = Picture(tables, m);
    EXPECT_GE(m.R.Left, 0);
    EXPECT_GE(m.R.Top, 0);
    EXPECT_LE(m.R.Right, picture.Width());
    EXPECT_LE(m.R.Bottom, picture.Height());
    // The fatal assertion returns from the whole check before the modulo below could divide by
    // zero.
    ASSERT_GE(m.ImageCount, 1);
    EXPECT_GT(m.R.Right - m.R.Left, 0);
    // Example: a piece 54 wide with 3 states splits into 18-pixel states; a piece 55 wide would
    // leave a remainder and fail.
    EXPECT_EQ((m.R.Right - m.R.Left) % m.ImageCount, 0) << "state images of unequal width";
    // The height splits into MaskType + 1 equal parts: MaskType 0 leaves it whole, while MaskType
    // 1 needs an even height for the picture half and the alpha half.
    EXPECT_EQ((m.R.Bottom - m.R.Top) % (m.MaskType + 1), 0) << "picture and alpha halves differ";
    if (m.ImgType == itisaBorder) {
      // The index is recovered from the element's address, which relies on Masks() giving the same
      // contiguous storage here as in the range-for above.
      const int index = static_cast<int>(&m - tables.Masks().data());
      const TSize state = tables.MaskStateSize(index);
      // Borders on both sides must fit into one state: left plus right at most the state width,
      // top plus bottom at most its height.
      EXPECT_LE(tables.MaskBorderLeft(index) + tables.MaskBorderRight(index), state.cx);
      EXPECT_LE(tables.MaskBorderTop(index) + tables.MaskBorderBottom(index), state.cy);
    }
  }
}

// Frame edges and middles are blended as colours; a key pixel there would show as magenta.
inline void ExpectKeyColourOnlyInFrameCorners(const TskSkinTables& tables) {
  // An indexed loop, because the tables' border and state-size queries take the mask index.
  for (std::size_t i = 0; i < tables.Masks().size(); ++i) {
    const TskMaskData& m = tables.Masks()[i];
    // Only border pieces with a nonzero MaskType are checked; every other piece is skipped.
    if (m.ImgType != itisaBorder || m.MaskType == 0)
      continue;
    SCOPED_TRACE(m.SectionName + "/" + m.PropertyName);
    const int index = static_cast<int>(i);
    const TSize state = tables.MaskStateSize(index);
    // wl, wr, wt and wb are the border widths on the left, right, top and bottom of each state.
    const int wl = tables.MaskBorderLeft(index), wr = tables.MaskBorderRight(index);
    const int wt = tables.MaskBorderTop(index), wb = tables.MaskBorderBottom(index);
    const TBitmap& picture = Picture(tables, m);
    for (int s = 0; s < m.ImageCount; ++s) {
      for (int y = 0; y < state.cy; ++y) {
        for (int x = 0; x < state.cx; ++x) {
          // A corner pixel lies both in a side border column and in a top or bottom border row.
          // Example: in a 20 by 20 state with 4-pixel borders, (2, 2) is a corner, (2, 10) is the
          // left edge and (10, 10) is the middle.
          const bool corner = (x < wl || x >= state.cx - wr) && (y < wt || y >= state.cy - wb);
          if (!corner) {
            // State s is offset s * state.cx from R.Left; the fatal assertion ends the whole check
            // at the first key pixel instead of reporting every pixel of a piece.
            ASSERT_FALSE(IsKeyPixel(picture, m.R.Left + s * state.cx + x, m.R.Top + y))
                << "state " << s << " pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace skin_lookups
