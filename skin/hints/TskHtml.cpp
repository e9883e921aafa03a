/*
 * Draws hint text written in the HTML dialect onto a bitmap's canvas. Init must come first: it
 * binds the canvas, keeps the text, makes an upper-cased copy and resets the pen. Render then
 * scans the copy for tags, draws the original text between them with TextOut, and hands each tag
 * to ProcessTag. ProcessTag switches bold or italic, breaks the line, or saves and restores fonts
 * on a stack. The pen (fX, fY), the line's end and height, and the widest line are shared by these
 * steps and give the extent Render returns.
 */
#include "skin/hints/TskHtml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "framework/SysUtils.h"
#include "framework/TBitmap.h"

namespace {

// Font sizes from a tag stay in a range that a hint can show; a size of many thousand points
// would only make the rasteriser work on glyphs far larger than any screen.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 256;

struct TNamedColor {
  std::string_view Name;
  TColor Value;
};
constexpr std::array<TNamedColor, 16> kColorNames{{
    {"AQUA", 0xFFFF00},
    {"BLACK", 0},
    {"BLUE", 0xFF0000},
    {"FUCHSIA", 0xFF00FF},
    {"GRAY", 0x808080},
    {"GREEN", 0x008000},
    {"LIME", 0x00FF00},
    {"MAROON", 0x000080},
    {"NAVY", 0x800000},
    {"OLIVE", 0x008080},
    {"PURPLE", 0x800080},
    {"RED", 0x0000FF},
    {"SILVER", 0xC0C0C0},
    {"TEAL", 0x808000},
    {"WHITE", 0xFFFFFF},
    {"YELLOW", 0x00FFFF},
}};

// Quotes, angle brackets and '=' split words just as spaces do, so the value of SIZE="+2" becomes
// a word of its own.
bool IsDelimiter(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '"' || c == '<' || c == '=' || c == '>';
}

// Example: <FONT SIZE="+2" COLOR=RED> gives FONT, SIZE, +2, COLOR, RED; runs of delimiters produce
// no empty words.
std::vector<std::string> SplitWords(const std::string& tag) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tag) {
    if (IsDelimiter(c)) {
      if (!word.empty())
        words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty())
    words.push_back(std::move(word));
  return words;
}

// Where a word first occurs in the tag (0 is the "<").
bool FirstAt(const std::string& tag, std::string_view word, std::size_t position) {
  // Only the first occurrence counts: a word that also appears earlier in the tag does not match
  // at a later position.
  return tag.find(word) == position;
}

}  // namespace

TskHtml::~TskHtml() = default;

// Every pen and line field is reset and the font stack is cleared, so one instance can render
// several texts in turn.
void TskHtml::Init(TBitmap& bitmap, const std::string& text, const TRect& bounds) {
  fCanvas = &bitmap.Canvas();
  fText = text;
  fUpper = text;
  // ASCII only: multi-byte characters keep their bytes, so positions match between the copies.
  for (char& c : fUpper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fBounds = bounds;
  fX = bounds.Left;
  fY = bounds.Top;
  fWidest = 0;
  fTotalHeight = 0;
  fLineEnd = 0;
  fLineHeight = 0;
  fFontStack.clear();
}

TRect TskHtml::Render() {
  const std::size_t length = fUpper.size();
  std::size_t last = 0;
  std::size_t p = 0;
  bool ended = false;
  while (p < length) {
    if (fUpper[p] != '<') {
      ++p;
      continue;
    }
    // Example: "a<<b" draws "a", then sets last to the second "<" and skips both, so the next run
    // is "<b".
    if (p + 1 < length && fUpper[p + 1] == '<') {
      // "<<": the second "<" begins the next run of text.
      EmitText(last, p);
      last = p + 1;
      p += 2;
      continue;
    }
    // The text before the tag is drawn before the tag changes the font, so each run keeps the font
    // that was in effect where it stood.
    EmitText(last, p);
    const std::size_t close = fUpper.find('>', p);
    if (close == std::string::npos) {
      ended = true;  // an unclosed tag ends the text
      break;
    }
    ProcessTag(fUpper.substr(p, close - p + 1));
    last = close + 1;
    p = close + 1;
  }
  if (!ended)
    EmitText(last, length);
  // The last line is never closed by NewLine, so its end and height are added here; fY starts at
  // bounds.Top, so the height includes it.
  fWidest = std::max(fWidest, fLineEnd);
  fLineEnd = 0;
  fTotalHeight = fY + fLineHeight;
  return {0, 0, fWidest, fTotalHeight};
}

void TskHtml::EmitText(std::size_t from, std::size_t to) {
  if (to <= from || !fCanvas)
    return;
  std::string run;
  run.reserve(to - from);
  // Positions come from the upper-cased copy and index the original text; upper-casing changes no
  // lengths, so they agree.
  for (std::size_t i = from; i < to && i < fText.size(); ++i) {
    // CR and LF are dropped: only BR and P break lines.
    if (fText[i] != '\r' && fText[i] != '\n')
      run += fText[i];
  }
  if (run.empty())
    return;
  fCanvas->TextOut(fX, fY, run);
  fX += fCanvas->TextWidth(run);
  fLineEnd = fX;
  // The tallest font used on the line sets the step to the next line.
  fLineHeight = std::max(fLineHeight, fCanvas->TextHeight("X"));
}

void TskHtml::NewLine() {
  fX = fBounds.Left;
  // Lines are 2 pixels apart: with a line height of 13 the next line starts 15 lower; an empty
  // line (BR after BR) moves down by only 2.
  fY += fLineHeight + 2;
  fWidest = std::max(fWidest, fLineEnd);
  fLineEnd = 0;
  fLineHeight = 0;
}

void TskHtml::ProcessTag(const std::string& tag) {
  TFont& font = fCanvas->Font();
  if (FirstAt(tag, "/", 1)) {
    if (FirstAt(tag, "B", 2))
      font.SetStyle(font.Style() & ~static_cast<TFontStyles>(fsBold));
    else if (FirstAt(tag, "I", 2))
      font.SetStyle(font.Style() & ~static_cast<TFontStyles>(fsItalic));
    else if (FirstAt(tag, "FONT", 2))
      PopFont();
    return;
  }
  // BR before B: both are prefixes, and any other tag that begins with B is bold.
  if (FirstAt(tag, "BR", 1))
    NewLine();
  else if (FirstAt(tag, "B", 1))
    font.SetStyle(font.Style() | fsBold);
  else if (FirstAt(tag, "I", 1))
    font.SetStyle(font.Style() | fsItalic);
  else if (FirstAt(tag, "P", 1))
    NewLine();
  else if (FirstAt(tag, "FONT", 1))
    PushFont(tag);
}

void TskHtml::PushFont(const std::string& tag) {
  // A copy of the current font is saved before the tag's attributes change it, so the matching
  // /FONT restores it.
  auto saved = std::make_unique<TFont>();
  saved->Assign(fCanvas->Font());
  fFontStack.push_back(std::move(saved));
  ApplyFontAttributes(tag);
}

void TskHtml::PopFont() {
  // A /FONT without a matching FONT changes nothing.
  if (fFontStack.empty())
    return;
  fCanvas->Font().Assign(*fFontStack.back());
  fFontStack.pop_back();
}

void TskHtml::ApplyFontAttributes(const std::string& tag) {
  TFont& font = fCanvas->Font();
  const std::vector<std::string> words = SplitWords(tag);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool hasValue = i + 1 < words.size();
    if (word == "SIZE" && hasValue) {
      std::string value = words[i + 1];
      int sign = 0;
      if (value[0] == '+' || value[0] == '-') {
        sign = value[0] == '+' ? 1 : -1;
        value.erase(0, 1);
      }
      // Not a number raises EConvertError, as the caller of Render expects.
      const int n = StrToInt(value);
      // A signed value is relative: "+2" on a 10-point font gives 12, "-20" gives -10, which the
      // clamp raises to 1. The sum is formed in long long so a huge value cannot overflow.
      const long long size = sign == 0 ? n : static_cast<long long>(font.Size()) + sign * 1LL * n;
      font.SetSize(static_cast<int>(std::clamp<long long>(size, kMinFontSize, kMaxFontSize)));
    } else if (word == "COLOR" && hasValue) {
      font.SetColor(ParseColor(words[i + 1]));
    } else if (word == "FACE") {
      // The name is read from the first quoted string after FACE in the whole tag, because
      // SplitWords would cut a name with spaces apart; an unquoted name is ignored.
      const std::size_t at = tag.find("FACE");
      const std::size_t open = tag.find('"', at + 4);
      if (open == std::string::npos)
        continue;
      const std::size_t close = tag.find('"', open + 1);
      if (close == std::string::npos)
        continue;
      font.SetName(tag.substr(open + 1, close - open - 1));
    }
  }
}

TColor TskHtml::ParseColor(const std::string& value) {
  std::string_view digits = value;
  // With "#" the name lookup is skipped; names are compared exactly, so they match only because
  // the value comes from the upper-cased copy.
  if (!digits.empty() && digits[0] == '#') {
    digits.remove_prefix(1);
  } else {
    for (const TNamedColor& named : kColorNames) {
      if (named.Name == value)
        return named.Value;
    }
  }
  std::uint32_t result = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -1;
    // Example: "1A" gives 1, then 0x1A = 26. Past eight digits the first ones are shifted out; "#"
    // alone gives 0.
    result = (result << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<TColor>(result);
}
