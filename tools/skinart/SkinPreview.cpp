/*
 * Rebuilds a skin's packed form from its files in memory, unpacks it through the skin store, loads
 * the section and mask tables, and paints a fixed scene of sample controls onto a 560 by 330
 * canvas. TPreview holds the tables and a 24-bit canvas. Each control is painted as Face (colour,
 * tiled texture, gradient, see-through blend) followed by Border (nine-slice frame). A copy of the
 * canvas is taken before the face so that key-coloured corners can show what lay under the
 * control. DrawWindow builds a titled window from these calls, and DrawSkinPreview places every
 * sample with explicit rectangles and returns the finished canvas.
 */
#include "tools/skinart/SkinPreview.h"

#include <algorithm>
#include <cstring>

#include "platform/BmpCodec.h"
#include "platform/Gdi.h"
#include "skin/store/GradientData.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinTables.h"
#include "skin/store/TvkSkinConvertor.h"
#include "skin/store/TvkSkinPacker.h"

namespace {

// A rough stand-in for the engine's painters: enough to judge colours and shapes by eye, not a
// reference for them.
class TPreview {
 public:
  TPreview(const TskSkinTables& tables, int width, int height)
      : fTables(tables), fCanvas(width, height, 24, true) {
    fCanvas.Clear(0x40);
  }

  TDib& Canvas() { return fCanvas; }

  // Null when the skin has no such section; Face then draws nothing and FontColor answers 0.
  const TskGeneralData* Section(const std::string& name) const {
    const int i = fTables.FindSection(name);
    return i < 0 ? nullptr : &fTables.GeneralData()[i];
  }

  // Clips to the canvas, so tiles and text offsets that run past an edge are dropped. Each pixel
  // is three bytes in blue, green, red order.
  void Put(int x, int y, TColor c) {
    if (x < 0 || y < 0 || x >= fCanvas.Width() || y >= fCanvas.Height())
      return;
    std::uint8_t* p = fCanvas.Row(y) + 3 * x;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  }
  TColor Get(int x, int y) const {
    const std::uint8_t* p = fCanvas.Row(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }

  void Gradient(const TskGradArray& steps, TRect r) {
    if (steps.empty())
      return;
    // Every step follows the first step's Mode: 1 runs across columns left to right, any other
    // value runs down rows.
    const bool rows = steps[0].Mode != 1;
    const int length = rows ? r.Bottom - r.Top : r.Right - r.Left;
    int start = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      // Each step covers its Percent of the length, and the last step takes whatever remains so
      // rounding leaves no gap: for a 22-row band with steps of 50 and 50, the first covers rows 0
      // to 10 and the second rows 11 to 21.
      const int end = k + 1 == steps.size() ? length : start + steps[k].Percent * length / 100;
      for (int i = start; i < end; ++i) {
        // t goes from 0 on a step's first line to exactly 1 on its last, so both end colours
        // appear; a one-line step shows Color1 alone.
        const float t = end - start > 1 ? static_cast<float>(i - start) / (end - start - 1) : 0;
        auto mix = [&](BYTE a, BYTE b) { return static_cast<int>(a + (b - a) * t + 0.5f); };
        const TColor c = RGB(mix(GetRValue(steps[k].Color1), GetRValue(steps[k].Color2)),
                             mix(GetGValue(steps[k].Color1), GetGValue(steps[k].Color2)),
                             mix(GetBValue(steps[k].Color1), GetBValue(steps[k].Color2)));
        if (rows)
          for (int x = r.Left; x < r.Right; ++x)
            Put(x, r.Top + i, c);
        else
          for (int y = r.Top; y < r.Bottom; ++y)
            Put(r.Left + i, y, c);
      }
      start = end;
    }
  }

  // Background layers: texture, gradient over it by percent, or the plain colour; see-through
  // sections keep part of what is there.
  void Face(const std::string& name, TRect r, int state) {
    const TskGeneralData* g = Section(name);
    if (!g)
      return;
    const bool hot = state != 0;
    const int transparency = hot ? g->HotTransparency : g->Transparency;
    // A fully see-through section leaves the canvas as it was.
    if (transparency >= 100)
      return;
    // What lay under r before this face, blended back at the end by the transparency percent.
    TDib before = fCanvas;
    const int index = fTables.FindSection(name);
    const int texture = fTables.FindTexture(index, name, hot ? "HOTPATTERN" : "PATTERN");
    const int image = hot ? g->HotImagePercent : g->ImagePercent;
    const int gradient = hot ? g->HotGradientPercent : g->GradientPercent;
    const TColor colour = hot ? g->HotColor : g->Color;
    // The plain colour goes first and is all that shows when neither texture nor gradient applies.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        Put(x, y, colour);
    // The texture replaces the colour completely, tiled by modulo from r's top-left corner over
    // the pattern mask's rectangle.
    if (image > 0 && texture >= 0) {
      const TskMaskData& m = fTables.Masks()[texture];
      const TBitmap& pic = m.Bmp ? *m.Bmp : fTables.MasterBitmap();
      const int tw = m.R.Right - m.R.Left, th = m.R.Bottom - m.R.Top;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          const std::uint8_t* p =
              pic.ScanLine(m.R.Top + (y - r.Top) % th) + 3 * (m.R.Left + (x - r.Left) % tw);
          Put(x, y, RGB(p[2], p[1], p[0]));
        }
    }
    if (gradient > 0) {
      TDib under = fCanvas;
      Gradient(hot ? g->HotGradientArray : g->GradientArray, r);
      // With both layers, Blend keeps `image` percent of the textured canvas under the gradient:
      // ImagePercent 30 shows 30% texture and 70% gradient.
      if (image > 0 && texture >= 0)
        Blend(under, r, image);
    }
    // Transparency 40 keeps 40% of what was under the control and 60% of the face.
    if (transparency > 0)
      Blend(before, r, transparency);
  }

  // Keeps `percent` of `other` in r.
  void Blend(const TDib& other, TRect r, int percent) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        for (int c = 0; c < 3; ++c) {
          std::uint8_t& d = fCanvas.Row(y)[3 * x + c];
          // Integer division truncates: half of 255 over 0 gives 127.
          d = static_cast<std::uint8_t>((other.Row(y)[3 * x + c] * percent + d * (100 - percent)) /
                                        100);
        }
  }

  // Nine-slice with tiling; two-half pieces blend through their alpha; key pixels of corners
  // show `parent`.
  void Border(int mask, TRect r, int state, const TDib& parent, bool centre = true) {
    if (mask < 0)
      return;
    const TskMaskData& m = fTables.Masks()[mask];
    // Pieces with DrawMode bit 2 appear only in a non-zero state.
    if ((m.DrawMode & 2) && state == 0)
      return;
    const TBitmap& pic = m.Bmp ? *m.Bmp : fTables.MasterBitmap();
    const TSize size = fTables.MaskStateSize(mask);
    const int w = size.cx, h = size.cy;
    const int wl = fTables.MaskBorderLeft(mask), wr = fTables.MaskBorderRight(mask);
    const int wt = fTables.MaskBorderTop(mask), wb = fTables.MaskBorderBottom(mask);
    // A state past the piece's last image reuses the last one.
    const int s = std::min<int>(state, m.ImageCount - 1);
    // State images sit side by side in the mask's rectangle, each `w` wide.
    const int sx = m.R.Left + s * w, sy = m.R.Top;
    // The tiled middle span of the source; zero when the borders fill the whole image, and then
    // target pixels in that span are skipped.
    const int mw = std::max(0, w - wl - wr), mh = std::max(0, h - wt - wb);
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        const int dx = x - r.Left, dy = y - r.Top, W = r.Right - r.Left, H = r.Bottom - r.Top;
        int px, py;
        bool cornerX = false, cornerY = false;
        // Source column: for w 10 with wl and wr 3 (mw 4) and a 20-wide target, dx 0 to 2 map to 0
        // to 2, dx 17 to 19 map to 7 to 9, and dx 3 to 16 repeat columns 3 to 6.
        if (dx < wl) {
          px = dx;
          cornerX = true;
        } else if (dx >= W - wr) {
          px = wl + mw + (dx - (W - wr));
          cornerX = true;
        } else if (mw > 0)
          px = wl + (dx - wl) % mw;
        else
          continue;
        if (dy < wt) {
          py = dy;
          cornerY = true;
        } else if (dy >= H - wb) {
          // Bottom rows map to the last wb source rows, as the right columns do on the x side.
          py = h - wb + (dy - (H - wb));
          cornerY = true;
        } else if (mh > 0)
          py = wt + (dy - wt) % mh;
        else
          continue;
        // Edges and corners always draw; the centre tile draws only when the caller asks and the
        // piece sets DrawMode bit 4.
        if (!cornerX && !cornerY && !(centre && (m.DrawMode & 4)))
          continue;
        const std::uint8_t* p = pic.ScanLine(sy + py) + 3 * (sx + px);
        const bool key = p[0] == 255 && p[1] == 0 && p[2] == 255;
        // Key pixels show the parent only where both directions are in the border, that is in true
        // corners; a key pixel on an edge falls through to the rules below.
        if (key && cornerX && cornerY) {
          std::memcpy(fCanvas.Row(y) + 3 * x, parent.Row(y) + 3 * x, 3);
          continue;
        }
        // Single-half pieces copy every non-key pixel as it is.
        if (m.MaskType == 0) {
          if (!key)
            Put(x, y, RGB(p[2], p[1], p[0]));
          continue;
        }
        // The alpha half lies h rows below the colour half, one value per channel: 0 puts the
        // piece's colour, 255 keeps 255/256 of the canvas.
        const std::uint8_t* a = pic.ScanLine(sy + h + py) + 3 * (sx + px);
        std::uint8_t* d = fCanvas.Row(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<std::uint8_t>((d[c] * a[c] + p[c] * (256 - a[c])) / 256);
      }
    }
  }

  // Draws one state image unscaled at (x0, y0), skipping key pixels in both mask types, with the
  // same alpha half below as Border uses.
  void Glyph(int mask, int x0, int y0, int state) {
    if (mask < 0)
      return;
    const TskMaskData& m = fTables.Masks()[mask];
    const TBitmap& pic = m.Bmp ? *m.Bmp : fTables.MasterBitmap();
    const TSize size = fTables.MaskStateSize(mask);
    const int s = std::min<int>(state, m.ImageCount - 1);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        const std::uint8_t* p = pic.ScanLine(m.R.Top + y) + 3 * (m.R.Left + s * size.cx + x);
        if (p[0] == 255 && p[1] == 0 && p[2] == 255)
          continue;
        if (m.MaskType == 0) {
          Put(x0 + x, y0 + y, RGB(p[2], p[1], p[0]));
          continue;
        }
        const std::uint8_t* a =
            pic.ScanLine(m.R.Top + size.cy + y) + 3 * (m.R.Left + s * size.cx + x);
        std::uint8_t* d = fCanvas.Row(y0 + y) + 3 * (x0 + x);
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<std::uint8_t>((d[c] * a[c] + p[c] * (256 - a[c])) / 256);
      }
  }

  void Control(const std::string& name, TRect r, int state) {
    // Taken before the face so the frame's key corners show the ground around the control, not the
    // control's own face.
    const TDib parent = fCanvas;
    Face(name, r, state);
    const int index = fTables.FindSection(name);
    Border(fTables.FindMask(index, name, "BORDERSMASK"), r, state, parent);
  }

  void Text(const std::string& text, TRect r, TColor colour, UINT flags, bool bold = false,
            TColor shadow = -1) {
    // Wraps the canvas as a GDI bitmap so DrawText paints straight into it.
    HBITMAP bitmap = CreateBitmapOnDib(&fCanvas);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A negative height asks for an 11-pixel character height.
    HFONT font = CreateFont(-11, 0, 0, 0, bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The shadow goes first, one pixel lower, so the main text covers all of it except its lower
    // edge.
    if (shadow != -1) {
      TRect down = {r.Left, r.Top + 1, r.Right, r.Bottom + 1};
      SetTextColor(dc, shadow);
      DrawText(dc, text.c_str(), -1, &down, flags);
    }
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), -1, &r, flags);
    // The font and bitmap are selected out again before they are deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }

  TColor FontColor(const std::string& name, int state) const {
    const TskGeneralData* g = Section(name);
    // The first entry of the normal or hot font colours; 0 when the section is missing.
    return g ? (state ? g->HotFontColor[0] : g->FontColor[0]) : 0;
  }

  int Mask(const std::string& section, const std::string& key) const {
    return fTables.FindMask(fTables.FindSection(section), section, key);
  }

 private:
  const TskSkinTables& fTables;
  TDib fCanvas;
};

constexpr UINT kCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

// One parent copy is taken before the form so that both the form frame and the title frame show
// the ground under the window in their key corners.
void DrawWindow(TPreview& v, TRect w, bool active) {
  const int state = active ? 1 : 0;
  const TDib parent = v.Canvas();
  v.Face("FORM", w, state);
  // No centre: the form's face stays visible inside the frame.
  v.Border(v.Mask("FORM", "BORDERSMASK"), w, state, parent, false);
  const TRect band{w.Left, w.Top, w.Right, w.Top + 22};
  v.Face("FORMTITLE", band, state);
  v.Border(v.Mask("FORMTITLE", "BORDERSMASK"), band, state, parent);
  const int buttons = 36;
  // The title-bar button strip uses the canvas as it now stands, so its key corners show the title
  // band.
  v.Border(v.Mask("FORM", "TITLEBAR"), {w.Right - buttons - 16, w.Top, w.Right, w.Top + 22}, state,
           v.Canvas());
  // The close icon takes state 1 on an active window; the minimise icon always takes state 0.
  v.Glyph(v.Mask("GLOBALINFO", "BICONCLOSE"), w.Right - 3 - 18, w.Top + 1, active ? 1 : 0);
  v.Glyph(v.Mask("GLOBALINFO", "BICONMIN"), w.Right - 3 - 36, w.Top + 1, 0);
  v.Text(active ? "Dreambox client - active" : "Update - inactive",
         {w.Left + 24, w.Top + 3, w.Right - 60, w.Top + 19}, v.FontColor("FORMTITLE", state), kLeft,
         true, 0);
}

}  // namespace

TDib DrawSkinPreview(const std::vector<TSkinFile>& files) {
  TvkSkinPacker packer;
  for (const TSkinFile& f : files)
    packer.Add(f.Name, f.Data);
  // Packing and then unpacking runs the files through the same store the program reads skins from.
  const std::vector<std::uint8_t> bytes = packer.Pack();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TvkSkinConvertor convertor;
  convertor.SetBorrowedPackedData(&stream);
  convertor.Unpack();
  convertor.ReleasePackedData();
  // The unpacked options stream is taken as 8-bit text of exactly its data size.
  const TskIniText options(std::string(reinterpret_cast<const char*>(convertor.Options()->Memory()),
                                       static_cast<std::size_t>(convertor.Options()->DataSize())));
  TskSkinTables tables;
  tables.LoadFromOptions(options, {&convertor, ""});

  // The preview holds `tables` by reference, so it must not outlive this function.
  TPreview v(tables, 560, 330);
  // The main window, active.
  const TRect w{10, 10, 390, 320};
  DrawWindow(v, w, true);
  const TRect group{20, 40, 380, 170};
  {
    const TDib parent = v.Canvas();
    // The frame starts 7 pixels down so the caption sits across its top line.
    v.Face("GROUPBOX", {group.Left, group.Top + 7, group.Right, group.Bottom}, 0);
    v.Border(v.Mask("GROUPBOX", "BORDERSMASK"),
             {group.Left, group.Top + 7, group.Right, group.Bottom}, 0, parent, false);
    // The caption band shows the window's ground behind the caption.
    for (int y = group.Top + 2; y < group.Top + 14; ++y)
      for (int x = group.Left + 6; x < group.Left + 112; ++x)
        v.Put(
            x, y,
            parent.Row(y)[3 * x + 2] | parent.Row(y)[3 * x + 1] << 8 | parent.Row(y)[3 * x] << 16);
    // The loop above restores the window ground under the caption, taking each pixel as R | G << 8
    // | B << 16 from the parent's B, G, R bytes, the same layout RGB builds.
    v.Text("Main Interface:", {group.Left + 8, group.Top, group.Left + 112, group.Top + 16},
           v.FontColor("GROUPBOX", 0), kLeft);
  }
  v.Text("IP address", {34, 64, 110, 84}, v.FontColor("CHECKBOX", 0), kLeft);
  v.Control("EDIT", {110, 62, 280, 84}, 0);
  v.Text("192.168.0.10", {114, 62, 280, 84}, v.FontColor("EDIT", 0), kLeft);
  v.Text("Password", {34, 94, 110, 114}, v.FontColor("CHECKBOX", 0), kLeft);
  // State 1 shows the hot look of an edit.
  v.Control("EDIT", {110, 92, 280, 114}, 1);
  v.Text("******", {114, 92, 280, 114}, v.FontColor("EDIT", 1), kLeft);
  const char* captions[] = {"Normal", "Hot", "Pressed"};
  for (int s = 0; s < 3; ++s) {
    const TRect b{34 + s * 112, 128, 134 + s * 112, 156};
    v.Control("BUTTON", b, s);
    TRect t = b;
    // The pressed caption moves one pixel right and down.
    if (s == 2)
      t = {t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
    v.Text(captions[s], t, v.FontColor("BUTTON", s), kCentre, false, 0);
  }
  // Gauge with progress.
  const TRect gauge{30, 186, 370, 206};
  v.Control("GAUGE", gauge, 0);
  {
    // 204 of the gauge's 340 pixels, the 60% the caption shows.
    const TRect bar{gauge.Left, gauge.Top, gauge.Left + 204, gauge.Bottom};
    const TDib parent = v.Canvas();
    v.Face("PROGRESSH", bar, 0);
    v.Border(v.Mask("PROGRESSH", "BORDERSMASK"), bar, 0, parent);
  }
  // Drawn first in a fixed colour; the second pass one pixel up and left in the section colour
  // leaves this one as an offset shadow.
  v.Text("60%", gauge, 0x0A1804, kCentre, true);
  v.Text("60%", {gauge.Left - 1, gauge.Top - 1, gauge.Right - 1, gauge.Bottom - 1},
         v.FontColor("GAUGE", 0), kCentre, true);
  // Check glyphs and a memo with a scroll bar.
  v.Glyph(v.Mask("GLOBALINFO", "BOXCHECKED"), 30, 220, 0);
  v.Text("Start with the system", {48, 216, 200, 236}, v.FontColor("CHECKBOX", 0), kLeft);
  v.Glyph(v.Mask("GLOBALINFO", "RADIOCHECKED"), 30, 242, 1);
  v.Text("Radio, hot", {48, 238, 200, 258}, v.FontColor("CHECKBOX", 0), kLeft);
  v.Control("EDIT", {210, 216, 370, 290}, 0);
  {
    // x is 352: a 16-wide bar 2 pixels inside the memo's right edge.
    const int x = 370 - 2 - 16;
    v.Control("SCROLLBAR1V", {x, 218, x + 16, 240}, 0);
    v.Control("SCROLLBTNTOP", {x, 218, x + 16, 234}, 1);
    v.Glyph(v.Mask("SCROLLBTNTOP", "GLYPHMASK"), x, 218, 1);
    v.Control("SCROLLSLIDERV", {x, 236, x + 16, 256}, 0);
    v.Control("SCROLLBAR2V", {x, 256, x + 16, 272}, 0);
    v.Control("SCROLLBTNBOTTOM", {x, 272, x + 16, 288}, 0);
    v.Glyph(v.Mask("SCROLLBTNBOTTOM", "GLYPHMASK"), x, 272, 0);
  }
  // Status bar with panels and the grip.
  const TRect status{13, 296, 387, 317};
  v.Control("STATUSBAR", status, 0);
  const int widths[] = {150, 110, 114};
  int x = status.Left;
  const char* texts[] = {"Connected", "12.4 MB", "31%"};
  for (int i = 0; i < 3; ++i) {
    // Each panel is its width plus one pixel and the next starts at its right edge; the last
    // stretches to the bar's end, so with left 13 the panels span 13 to 164, 164 to 275 and 275 to
    // 387.
    const TRect p{x, status.Top, i == 2 ? status.Right : x + widths[i] + 1, status.Bottom};
    v.Border(v.Mask("STATUSBAR", "STATUSPANELMASK"), p, 0, v.Canvas());
    v.Text(texts[i], {p.Left + 4, p.Top + 2, p.Right - 4, p.Bottom - 2},
           v.FontColor("STATUSBAR", 0), kLeft);
    x += widths[i] + 1;
  }
  // The grip's top-left sits 15 pixels in from the bar's bottom-right corner.
  v.Glyph(v.Mask("GLOBALINFO", "GRIPIMAGE"), status.Right - 15, status.Bottom - 15, 0);

  // An inactive window behind a popup menu.
  DrawWindow(v, {400, 10, 550, 120}, false);
  const TRect menu{410, 130, 540, 250};
  {
    const TDib parent = v.Canvas();
    v.Face("MAINMENU", menu, 0);
    v.Border(v.Mask("MAINMENU", "BORDERSMASK"), menu, 0, parent, false);
  }
  const char* items[] = {"Restore", "Move", "Size", "Minimize", "-", "Close"};
  int y = menu.Top + 3;
  for (int i = 0; i < 6; ++i) {
    // A "-" item is a separator: an 8-pixel gap with a channel strip 2 pixels high across the
    // menu.
    if (items[i][0] == '-') {
      v.Border(v.Mask("TRACKBAR", "SLIDERCHANNEL"), {menu.Left + 10, y + 3, menu.Right - 10, y + 5},
               0, v.Canvas());
      y += 8;
      continue;
    }
    // Only "Move" is drawn hot.
    const int state = i == 1 ? 1 : 0;
    const TRect item{menu.Left + 3, y, menu.Right - 3, y + 20};
    v.Control("MENUITEM", item, state);
    if (i == 3)
      v.Glyph(v.Mask("GLOBALINFO", "CHECK"), item.Left + 4, item.Top + 5, state);
    v.Text(items[i], {item.Left + 22, item.Top, item.Right, item.Bottom},
           (i == 0 || i == 2) ? 0x505A54 : v.FontColor("MENUITEM", state), kLeft);
    y += 20;
  }
  // The large button.
  v.Control("BUTTON_HUGE", {410, 262, 540, 312}, 1);
  v.Text("CONNECT>>info", {410, 262, 540, 312}, v.FontColor("BUTTON_HUGE", 1), kCentre, true, 0);
  return v.Canvas();
}
