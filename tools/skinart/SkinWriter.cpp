/*
 * Turns a builder's pieces and sections into the skin's three files. Pieces are shelf-packed into
 * one picture, and each state image the piece draws is cut into a colour half and, for two-half
 * pieces, an alpha half right below it. Sections become INI text in which each piece line carries
 * the piece's place in one of three fixed-width notations. LayOut must run before Render and
 * OptionsText, since both read the rect it assigns. The four orientation helpers turn one drawn
 * cell for the other sides of a frame.
 */
#include "tools/skinart/SkinWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/BmpWriter.h"
#include "platform/Gdi.h"

namespace skinart {

TSkinCell AsDrawn(const TSkinCell& c) {
  return c;
}
TSkinCell ToBottom(const TSkinCell& c) {
  return c.FlippedVertically();
}
TSkinCell ToLeft(const TSkinCell& c) {
  return c.Transposed();
}
TSkinCell ToRight(const TSkinCell& c) {
  return c.Transposed().FlippedHorizontally();
}

namespace {


std::string Fixed(int value, int digits, char mark) {
  char text[16];
  // Fixed(37, 4, '^') gives "^0037"; a wider value prints all its digits.
  std::snprintf(text, sizeof text, "%c%0*d", mark, digits, value);
  return text;
}

std::string Notation(const TPiece& p) {
  const TRect& r = p.rect;
  std::string v;
  switch (p.notation) {
    case TNotation::Glyph:
      v = Fixed(r.Left, 4, '@') + Fixed(r.Top, 4, '@') + Fixed(r.Right, 4, '@') +
          Fixed(r.Bottom, 4, '@') + Fixed(p.states, 1, '@') + Fixed(p.maskType, 1, '@');
      break;
    case TNotation::Border:
      v = Fixed(r.Left, 4, '^') + Fixed(r.Top, 4, '^') + Fixed(r.Right, 4, '^') +
          Fixed(r.Bottom, 4, '^') + Fixed(p.wl, 4, '^') + Fixed(p.wt, 4, '^') +
          Fixed(p.wr, 4, '^') + Fixed(p.wb, 4, '^') + Fixed(p.states, 1, '^') +
          Fixed(p.maskType, 1, '^') + Fixed(p.drawMode, 1, '^') + Fixed(p.borderWidth, 1, '^');
      break;
    case TNotation::Texture:
      v = Fixed(r.Left, 4, '~') + Fixed(r.Top, 4, '~') + Fixed(r.Right, 4, '~') +
          Fixed(r.Bottom, 4, '~') + Fixed(p.drawMode, 2, '~') + Fixed(p.maskType, 1, '~');
      break;
  }
  return v;
}

// Rounds to nearest and clamps: 255.6 gives 255 and -0.4 gives 0.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void PutPixel(TDib& dib, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t* p = dib.Row(y) + 3 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// A drawn colour never equals the key by accident.
void PutColour(TDib& dib, int x, int y, float r, float g, float b) {
  std::uint8_t R = Byte(r), G = Byte(g), B = Byte(b);
  // Nudging red from 255 to 254 keeps a drawn pixel from turning see-through.
  if (R == 255 && G == 0 && B == 255)
    R = 254;
  PutPixel(dib, x, y, R, G, B);
}

bool InCorner(const TPiece& p, int x, int y) {
  return (x < p.wl || x >= p.w - p.wr) && (y < p.wt || y >= p.h - p.wb);
}

constexpr float kSeeThrough = 0.35f;

// The nearly see-through pixels that the outside of the state image reaches without crossing
// drawn pixels: the area around a rounded outline, not the hollow inside it.
std::vector<bool> Outside(const TSkinCell& cell) {
  const int w = cell.Width(), h = cell.Height();
  std::vector<bool> outside(static_cast<std::size_t>(w) * h, false);
  std::vector<std::pair<int, int>> todo;
  // Every pixel on the image's edge seeds the fill, which spreads through pixels with alpha below
  // kSeeThrough and stops at drawn ones.
  for (int x = 0; x < w; ++x) {
    todo.push_back({x, 0});
    todo.push_back({x, h - 1});
  }
  for (int y = 0; y < h; ++y) {
    todo.push_back({0, y});
    todo.push_back({w - 1, y});
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h)
      continue;
    const std::size_t i = static_cast<std::size_t>(y) * w + x;
    if (outside[i] || cell.At(x, y).a >= kSeeThrough)
      continue;
    outside[i] = true;
    // An explicit stack; positions outside the cell are dropped when they are popped.
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return outside;
}

// Cuts the state images of a piece into `dib` at (left, top) in the skin's picture form.
void Render(const TPiece& p, TDib& dib, int left, int top) {
  for (int s = 0; s < p.states; ++s) {
    const TSkinCell cell = p.draw(s);
    // Layout reserved w by h per state, so a cell of another size would spill into its neighbours.
    if (cell.Width() != p.w || cell.Height() != p.h)
      throw std::logic_error("a piece drew a state image of the wrong size");
    const std::vector<bool> outside = Outside(cell);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const TRgba& c = cell.At(x, y);
        const int dx = left + s * p.w + x;
        const int dy = top + y;
        // Single-half pieces: alpha under 0.5 becomes the key, anything else is mixed over the
        // matte colour.
        if (p.maskType == 0) {
          if (c.a < 0.5f) {
            PutPixel(dib, dx, dy, 255, 0, 255);
          } else {
            const TRgba m = Rgba(p.matte);
            PutColour(dib, dx, dy, c.r * c.a + m.r * (1 - c.a), c.g * c.a + m.g * (1 - c.a),
                      c.b * c.a + m.b * (1 - c.a));
          }
          continue;
        }
        // Glyphs key only fully clear pixels; frames key only corner pixels joined to the outside,
        // and only when keyCorners is set, so a hollow inside a rounded outline keeps its colour.
        const bool key = p.notation == TNotation::Glyph
                             ? c.a <= 0.0f
                             : p.keyCorners && InCorner(p, x, y) &&
                                   outside[static_cast<std::size_t>(y) * p.w + x];
        if (key) {
          PutPixel(dib, dx, dy, 255, 0, 255);
          // The alpha half under a key pixel is 255 in each channel.
          PutPixel(dib, dx, dy + p.h, 255, 255, 255);
        } else {
          PutColour(dib, dx, dy, c.r, c.g, c.b);
          // The alpha half stores 255 × (1 - a): 0 for opaque, 191 for a = 0.25, the same sense as
          // the preview's blend, where 255 keeps the canvas.
          const std::uint8_t seeThrough = Byte(255.0f * (1.0f - c.a));
          PutPixel(dib, dx, dy + p.h, seeThrough, seeThrough, seeThrough);
        }
      }
    }
  }
}

}  // namespace

// --- The options text ---------------------------------------------------------------------------

std::string Colour(TColor c) {
  // The colour's integer value in decimal.
  return std::to_string(c);
}

std::string Gradient(std::initializer_list<TStep> steps, int kind) {
  std::string s;
  for (const TStep& st : steps) {
    if (!s.empty())
      s += ";";
    // Each step is "from;to;percent;kind;0" and steps are joined by ";": one step of 1, 2, 50 with
    // kind 0 gives "1;2;50;0;0".
    s += Colour(st.from) + ";" + Colour(st.to) + ";" + std::to_string(st.percent) + ";" +
         std::to_string(kind) + ";0";
  }
  return s;
}

void Set(TSection& s, std::string key, std::string value) {
  s.lines.push_back({std::move(key), std::move(value)});
}
void Set(TSection& s, std::string key, TColor value) {
  Set(s, std::move(key), Colour(value));
}
// The unused bool only picks this overload, so a number is not taken as a colour.
void Set(TSection& s, std::string key, int value, bool) {
  Set(s, std::move(key), std::to_string(value));
}
void Set(TSection& s, std::string key, const TPiece* piece) {
  // The value stays empty; the piece's notation is written when the options text is built, after
  // layout.
  s.lines.push_back({std::move(key), {}, piece});
}

// Text colours of a section: normal and hot, with an optional one-pixel shadow below.
void Text(TSection& s, TColor normal, TColor hot, TColor shadow) {
  Set(s, "FONTCOLOR", normal);
  Set(s, "HOTFONTCOLOR", hot);
  // A shadow of -1 means none, and no shadow keys are written.
  if (shadow != -1) {
    Set(s, "TCBOTTOM", shadow);
    Set(s, "HOTTCBOTTOM", shadow);
  }
}

void Fill(TSection& s, TColor colour, TColor hot) {
  Set(s, "COLOR", colour);
  Set(s, "HOTCOLOR", hot);
}

void Gradients(TSection& s, const std::string& normal, const std::string& hot) {
  Set(s, "GRADIENTPERCENT", 100, true);
  Set(s, "GRADIENTDATA", normal);
  Set(s, "HOTGRADIENTPERCENT", 100, true);
  Set(s, "HOTGRADIENTDATA", hot);
}

namespace {

// --- Layout and output --------------------------------------------------------------------------

// Shelf packing in the order the pieces were added, one key-colour pixel between pieces.
TSize LayOut(const std::vector<std::unique_ptr<TPiece>>& pieces) {
  // A piece that does not fit what is left of a shelf starts the next one, one key pixel lower;
  // with pieces 200 and 60 wide, the second goes to x 0 on a new shelf since 201 + 60 exceeds 256.
  // A piece wider than 256 still goes alone at x 0.
  constexpr int kShelfWidth = 256;
  int x = 0, y = 0, shelf = 0, width = 0;
  for (const auto& p : pieces) {
    const int w = p->w * p->states;
    // Two-half pieces take twice their height, the alpha half below the colour half.
    const int h = p->h * (p->maskType + 1);
    if (x > 0 && x + w > kShelfWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    p->rect = {x, y, x + w, y + h};
    x += w + 1;
    shelf = std::max(shelf, h);
    width = std::max(width, p->rect.Right);
  }
  // The width is the rightmost edge any piece reached; the height ends at the bottom of the last
  // shelf.
  return {width, y + shelf};
}

// A 24-bit picture filled with the key colour through the drawing layer, so that everything no
// piece covers is see-through.
TDib KeyedPicture(TSize size) {
  TDib dib(size.cx, size.cy, 24, false);
  HBITMAP bitmap = CreateBitmapOnDib(&dib);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH key = CreateSolidBrush(kKey);
  const TRect all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, key);
  DeleteObject(key);
  // The bitmap is selected out before the DC and bitmap are freed.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return dib;
}

std::string OptionsText(const TSkinBuilder& b, const std::string& title) {
  std::string text =
      "; " + title + "\n"
      "; Written by skinart_gen (tools/skinart); edit the generator, not this file.\n"
      "; Colours are 0x00BBGGRR in decimal; gradients are steps of\n"
      "; first colour;second colour;percent;kind;0. Image pieces use the @ (glyph), ^ (frame)\n"
      "; and ~ (texture) notations on MASTER.BMP, or ! on a bitmap of their own.\n";
  for (const TSection& s : b.Sections()) {
    text += "\n; " + s.comment + "\n[" + s.name + "]\n";
    for (const TLine& line : s.lines)
      text += line.key + "=" + (line.piece ? Notation(*line.piece) : line.value) + "\n";
  }
  // The options file is read as 8-bit text with CR LF line ends, like every INI file of the
  // program.
  std::string crlf;
  // Every LF gets a CR in front of it; text that already holds a CR would end up with two.
  for (char c : text) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace

std::vector<TSkinFile> WriteSkin(const TSkinBuilder& builder, const TPiece& hugeButton,
                                 const std::string& title) {
  // Assigns each piece's rect, which Render and OptionsText both read next.
  const TSize masterSize = LayOut(builder.Pieces());
  TDib master = KeyedPicture(masterSize);
  for (const auto& piece : builder.Pieces())
    Render(*piece, master, piece->rect.Left, piece->rect.Top);

  // Sized for two halves: states side by side, the alpha half below.
  TDib hugeDib = KeyedPicture({hugeButton.w * hugeButton.states, hugeButton.h * 2});
  Render(hugeButton, hugeDib, 0, 0);

  const std::string options = OptionsText(builder, title);
  std::vector<TSkinFile> files;
  // This order is the packing order the header promises.
  files.push_back({"Options.dat", {options.begin(), options.end()}});
  files.push_back({"ButtonHuge.bmp", EncodeBmp24(hugeDib)});
  files.push_back({"Master.bmp", EncodeBmp24(master)});
  return files;
}

}  // namespace skinart
