// Fonts through fontconfig and FreeType: face resolution with the classic-name table, sizes
// and metrics of the classic model, glyph rendering with a cache, and per-character fallback
// to any installed face that has the character.
#include "platform/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/Assert.h"

namespace gdi {
namespace {

// Classic face names and the installed families that stand in for them, best first.
struct TFaceAlias {
  // Compared with the lowercased requested name, so table keys must be lowercase.
  const char* classic;
  // Tried in order, with the first null ending the list, so each row offers at most two families.
  const char* families[3];
};
// The empty-name row sends an empty face name to the sans families.
constexpr TFaceAlias kFaceTable[] = {
    {"ms sans serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"ms shell dlg", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"ms shell dlg 2", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"helvetica", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"segoe ui", {"Noto Sans", "DejaVu Sans", nullptr}},
    {"tahoma", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"verdana", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"courier new", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"courier", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"times new roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"system", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"", {"Liberation Sans", "DejaVu Sans", nullptr}},
};

// Lowercases byte by byte with std::tolower; bytes outside ASCII depend on the C locale.
std::string Lower(const char* s) {
  std::string out;
  for (; *s; ++s)
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*s))));
  return out;
}

// FreeType and fontconfig are set up once, on first use, through a function-local static. Failure
// of either trips an assertion.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    P1_ASSERT(FT_Init_FreeType(&l) == 0, "FreeType must initialise");
    P1_ASSERT(FcInit(), "fontconfig must initialise");
    return l;
  }();
  return lib;
}

// An empty file means no acceptable match. Weight, slant and index are filled from the match only
// when it is accepted.
struct TMatch {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// Asks fontconfig for a family (optionally one that has a character); an empty file when the
// answer is not that family (fontconfig always answers something).
TMatch MatchFamily(const char* family, bool bold, bool italic, char32_t mustHave,
                   bool exactFamily) {
  // Called for its side effect, so fontconfig is set up before any pattern is built.
  Library();
  TMatch result;
  FcPattern* pat = FcPatternCreate();
  if (family && *family)
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only scalable faces are wanted, so FreeType can set any pixel size.
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcCharSet* cs = nullptr;
  if (mustHave) {
    cs = FcCharSetCreate();
    FcCharSetAddChar(cs, mustHave);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
  }
  // The config and default substitutions fill in the pattern before matching.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  if (m) {
    FcChar8* file = nullptr;
    FcChar8* got = nullptr;
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
    // fontconfig substitutes a near family rather than failing, so an exact request checks the
    // family name case-insensitively.
    if (ok && exactFamily && family && *family) {
      ok = FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch &&
           Lower(reinterpret_cast<const char*>(got)) == Lower(family);
    }
    // The best match may still lack the character, so its charset is checked.
    if (ok && mustHave) {
      FcCharSet* have = nullptr;
      ok = FcPatternGetCharSet(m, FC_CHARSET, 0, &have) == FcResultMatch &&
           FcCharSetHasChar(have, mustHave);
    }
    if (ok) {
      // The file string points into m, so it is copied out before m is destroyed.
      result.file = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(m, FC_INDEX, 0, &result.index);
      FcPatternGetInteger(m, FC_WEIGHT, 0, &result.weight);
      FcPatternGetInteger(m, FC_SLANT, 0, &result.slant);
    }
    FcPatternDestroy(m);
  }
  if (cs)
    FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  return result;
}

TMatch Resolve(const char* faceName, bool bold, bool italic) {
  const std::string key = Lower(faceName);
  for (const TFaceAlias& alias : kFaceTable) {
    if (key != alias.classic)
      continue;
    for (const char* family : alias.families) {
      if (!family)
        break;
      TMatch m = MatchFamily(family, bold, italic, 0, true);
      if (!m.file.empty())
        return m;
    }
  }
  if (!key.empty()) {
    TMatch m = MatchFamily(faceName, bold, italic, 0, true);
    if (!m.file.empty())
      return m;
  }
  // Anything fontconfig offers for a sans face.
  TMatch m = MatchFamily("sans-serif", bold, italic, 0, false);
  P1_ASSERT(!m.file.empty(), "an installed scalable font is required");
  return m;
}

}  // namespace

struct TFontFace::TImpl {
  FT_Face face = nullptr;
  // Em size in pixels. Get sets it, and Open and Render read it.
  double em = 12;  // pixels
  // True when the matched face is lighter than requested, so Render emboldens outlines.
  bool synthBold = false;
  bool synthItalic = false;
  // Kept so fallback faces are requested with the same weight and slant.
  bool wantBold = false;
  bool wantItalic = false;
  // Faces for characters the main face lacks, by file.
  std::map<std::string, FT_Face> fallbacks;

  ~TImpl() {
    for (auto& f : fallbacks)
      FT_Done_Face(f.second);
    if (face)
      FT_Done_Face(face);
  }

  // Sizing at 72 dpi makes one point equal one pixel; em 12 becomes 768 in 26.6 units.
  FT_Face Open(const TMatch& m) {
    FT_Face f = nullptr;
    if (FT_New_Face(Library(), m.file.c_str(), m.index, &f) != 0)
      return nullptr;
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    return f;
  }
};

TFontFace::~TFontFace() = default;

std::shared_ptr<TFontFace> TFontFace::Get(const LOGFONT& request) {
  static std::map<std::string, std::shared_ptr<TFontFace>> cache;
  // A weight of 600 or more counts as bold.
  const bool bold = request.lfWeight >= 600;
  const bool italic = request.lfItalic != 0;
  // The face name is copied into a buffer one byte longer, so it is terminated even when the name
  // fills LF_FACESIZE.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, request.lfFaceName, LF_FACESIZE);
  // For example, "Arial" at -16, bold, with charset 0 gives "arial|-16|b|0".
  const std::string key = Lower(face) + "|" + std::to_string(request.lfHeight) + "|" +
                          (bold ? "b" : "") + (italic ? "i" : "") + "|" +
                          std::to_string(request.lfCharSet);
  if (auto it = cache.find(key); it != cache.end())
    return it->second;

  std::shared_ptr<TFontFace> f(new TFontFace());
  f->fImpl = std::make_unique<TImpl>();
  TImpl& impl = *f->fImpl;
  const TMatch m = Resolve(face, bold, italic);
  f->fFile = m.file;
  impl.wantBold = bold;
  impl.wantItalic = italic;
  impl.synthBold = bold && m.weight < FC_WEIGHT_DEMIBOLD;
  // Synthetic italic applies only when the match is upright.
  impl.synthItalic = italic && m.slant == FC_SLANT_ROMAN;

  FT_Face ft = nullptr;
  P1_ASSERT(FT_New_Face(Library(), m.file.c_str(), m.index, &ft) == 0,
            "a matched font file must open");
  // A zero units-per-em falls back to 2048.
  const double upm = ft->units_per_EM ? ft->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  double ascentUnits = ft->ascender, descentUnits = -ft->descender;
  // The OS/2 win metrics are used when present; version 0xFFFF is treated as no usable table.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  // Clamped to at least 1 so the positive-height division cannot be by zero.
  const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
  int height = request.lfHeight;
  if (height == 0)
    height = -12;
  TEXTMETRIC& tm = f->fMetrics;
  // A negative height is the em size, and a positive one is the cell height. With 2048 units,
  // ascent 1854 and descent 434, -16 gives ascent 15 and descent 4, while 16 gives em 14.32,
  // ascent 13 and descent 3.
  if (height < 0) {
    impl.em = -static_cast<double>(height);
    // The small subtraction stops exact integers from being rounded up by floating error.
    tm.tmAscent = static_cast<LONG>(std::ceil(ascentUnits * impl.em / upm - 1e-6));
    tm.tmDescent = static_cast<LONG>(std::ceil(descentUnits * impl.em / upm - 1e-6));
  } else {
    impl.em = height * upm / cellUnits;
    tm.tmAscent = static_cast<LONG>(std::lround(ascentUnits * height / cellUnits));
    // Descent takes the remainder, so ascent plus descent equals the requested height exactly.
    tm.tmDescent = height - tm.tmAscent;
  }
  impl.face = ft;
  FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(impl.em * 64)), 72, 72);
  const double scale = impl.em / upm;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // Leading is the cell height minus the em, never below 0; 19 minus 16 gives 3.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(impl.em)));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0
                          ? static_cast<LONG>(std::lround(os2->xAvgCharWidth * scale))
                          : static_cast<LONG>(std::lround(impl.em / 2));
  tm.tmMaxCharWidth = static_cast<LONG>(std::lround(ft->max_advance_width * scale));
  tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = request.lfUnderline ? 1 : 0;
  tm.tmStruckOut = request.lfStrikeOut ? 1 : 0;
  tm.tmCharSet = request.lfCharSet;
  // 0 marks a fixed-width face and 1 a variable one.
  tm.tmPitchAndFamily = FT_IS_FIXED_WIDTH(ft) ? 0 : 1;

  f->fUnderlineThickness =
      std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
  // FreeType's position is negative below the baseline, so it is negated. The result is clamped to
  // at least 1 and at most descent minus thickness; descent 4 with thickness 1 allows up to 3.
  f->fUnderlineOffset = std::clamp(static_cast<int>(std::lround(-ft->underline_position * scale)),
                                   1, std::max<int>(1, tm.tmDescent - f->fUnderlineThickness));
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    f->fStrikeThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
    f->fStrikeOffset = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutPosition * scale)));
  } else {
    f->fStrikeThickness = f->fUnderlineThickness;
    // Without OS/2 strikeout data, the underline thickness is reused at a third of the ascent.
    f->fStrikeOffset = std::max(1, static_cast<int>(tm.tmAscent / 3));
  }
  // The face is cached only once fully built, and entries are never removed.
  cache.emplace(key, f);
  return f;
}

// Each character is rendered once. ASCII uses a fixed array and other characters a map, and the
// returned reference stays valid while the face lives.
const TGlyph& TFontFace::Glyph(char32_t c) {
  if (c < 128) {
    auto& slot = fAscii[c];
    if (!slot)
      slot = std::make_unique<TGlyph>(Render(c));
    return *slot;
  }
  auto& slot = fOther[c];
  if (!slot)
    slot = std::make_unique<TGlyph>(Render(c));
  return *slot;
}

TGlyph TFontFace::Render(char32_t c) {
  TGlyph g;
  // Control characters give an empty glyph with zero advance.
  if (c < 0x20 || c == 0x7F)
    return g;  // control characters take no room
  TImpl& impl = *fImpl;
  FT_Face face = impl.face;
  FT_UInt index = FT_Get_Char_Index(face, c);
  // Index 0 means the main face lacks the character, so fontconfig is asked for any face, in the
  // same style, that has it.
  if (index == 0) {
    const TMatch m = MatchFamily(nullptr, impl.wantBold, impl.wantItalic, c, false);
    if (!m.file.empty() && m.file != fFile) {
      auto it = impl.fallbacks.find(m.file);
      if (it == impl.fallbacks.end())
        it = impl.fallbacks.emplace(m.file, impl.Open(m)).first;
      if (it->second) {
        const FT_UInt alt = FT_Get_Char_Index(it->second, c);
        // The fallback is used only if it really has the character; otherwise the main face's
        // index 0 glyph is drawn.
        if (alt != 0) {
          face = it->second;
          index = alt;
        }
      }
    }
  }
  // Outlines are forced so synthetic bold and italic can transform them. A load failure yields an
  // empty glyph with zero advance.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
    return g;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos extra = 0;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (impl.synthBold) {
      // Strength is em/24 pixels in 26.6 units, at least one pixel: em 12 gives 64, and em 48
      // gives 128.
      extra = std::max<FT_Pos>(64, static_cast<FT_Pos>(impl.em * 64 / 24));
      FT_Outline_Embolden(&slot->outline, extra);
    }
    if (impl.synthItalic) {
      FT_Matrix shear{0x10000, 0x3400, 0, 0x10000};  // x += 0.2 y
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  // Rounds the 26.6 advance, widened by emboldening, to pixels; 7.5 pixels is 480, then +32 is
  // 512, and >>6 gives 8.
  g.advance = static_cast<int>((slot->advance.x + extra + 32) >> 6);
  // A render failure keeps the advance but no coverage.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    // Gray bitmaps copy straight across. Mono bitmaps expand each bit, most significant first, to
    // 0 or 255. Other modes stay zero.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(&g.coverage[static_cast<std::size_t>(y) * g.width], src,
                  static_cast<std::size_t>(g.width));
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < g.width; ++x) {
        g.coverage[static_cast<std::size_t>(y) * g.width + x] =
            (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
  }
  return g;
}

// Decodes UTF-8 to code points. Each invalid sequence becomes one U+FFFD and consumes a single
// byte, so decoding resumes at the next byte.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4.
    // Continuation bytes and F8 and above give 0, which is invalid.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    if (ok) {
      // Indexed by length; C0 80 decodes to 0, below 0x80, and is rejected as overlong.
      static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      ok = c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Advancing one byte re-reads the rest; E2 82 followed by 'A' gives U+FFFD, U+FFFD, 'A'.
      ++i;
    } else {
      out.push_back(c);
      i += static_cast<std::size_t>(len);
    }
  }
  return out;
}

}  // namespace gdi

std::string ResolveFontFile(const char* faceName, int weight, bool italic) {
  // A null name is treated as empty, which selects the default sans families, and a weight of 600
  // or more counts as bold.
  return gdi::Resolve(faceName ? faceName : "", weight >= 600, italic).file;
}
