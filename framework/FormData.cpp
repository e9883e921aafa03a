/*
 * Reads and writes a text description of a component tree made of object, inherited and inline
 * blocks holding properties and child blocks. TLexer turns the text into tokens tagged with line
 * numbers. TParser, a recursive-descent parser over a one-token lookahead, builds TFormObject,
 * TFormProperty and TFormValue trees and throws EParserError at the first error. The writer
 * functions print such a tree back as text the parser accepts, indenting two spaces per level.
 * Equality compares line numbers too, so ClearFormDataLines zeroes them before trees read from
 * differently laid out text are compared.
 */
#include "framework/FormData.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/Exceptions.h"
#include "framework/SysUtils.h"

// Line takes part in equality, so trees read from differently laid out text compare equal only
// after their lines are cleared.
bool operator==(const TFormCollectionItem& a, const TFormCollectionItem& b) {
  return a.Properties == b.Properties && a.Line == b.Line;
}

// Fields the Kind does not use still count, so a hand-built value must leave them at their
// defaults to equal a parsed one.
bool operator==(const TFormValue& a, const TFormValue& b) {
  return a.Kind == b.Kind && a.Integer == b.Integer && a.Float == b.Float && a.Text == b.Text &&
         a.Elements == b.Elements && a.Items == b.Items && a.CollectionItems == b.CollectionItems &&
         a.Line == b.Line;
}

bool operator==(const TFormProperty& a, const TFormProperty& b) {
  return a.Name == b.Name && a.Value == b.Value && a.Line == b.Line;
}

bool operator==(const TFormObject& a, const TFormObject& b) {
  return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName && a.Index == b.Index &&
         a.Properties == b.Properties && a.Children == b.Children && a.Line == b.Line;
}

namespace {

// kEnd is the default kind and is what the lexer returns at the end of the text.
enum class TTokenKind { kEnd, kIdentifier, kInteger, kFloat, kString, kBinary, kSymbol };

struct TToken {
  TTokenKind Kind = TTokenKind::kEnd;
  std::string Text;  // identifier, string bytes, binary bytes, or the symbol character
  // Integers: the digits' value; decimal ones up to 2^63 so that a minus sign can reach the
  // most negative value, hexadecimal ones over the full 64 bits (read as two's complement).
  std::uint64_t Magnitude = 0;
  // Hex marks a '$' literal, which SignedInteger lets wrap to a negative value.
  bool Hex = false;
  double Float = 0;
  int Line = 1;
};

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}

// -1 marks a non-hex character; callers use it to stop a digit run or to fail.
int HexDigit(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

class TLexer {
 public:
  // The lexer keeps only a view of the text, which must outlive it.
  explicit TLexer(std::string_view text) : fText(text) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EParserError("Line " + std::to_string(line) + ": " + what);
  }

  TToken Next() {
    SkipBlanks();
    TToken t;
    t.Line = fLine;
    // Once the text is exhausted, every call returns a kEnd token, so the parser can keep looking
    // ahead.
    if (fPos >= fText.size())
      return t;
    const char c = fText[fPos];
    if (IsIdentStart(c)) {
      t.Kind = TTokenKind::kIdentifier;
      while (fPos < fText.size() && IsIdentChar(fText[fPos]))
        t.Text += fText[fPos++];
      return t;
    }
    if (IsDigit(c) || c == '$')
      return Number(t);
    if (c == '\'' || c == '#')
      return String(t);
    if (c == '{')
      return Binary(t);
    ++fPos;
    // '+' and '-' are plain symbols, so "-5" is two tokens and the parser applies the sign.
    if (std::string_view("=:[](),<>+-.").find(c) == std::string_view::npos) {
      Fail(t.Line, "unexpected character " + Describe(c));
    }
    t.Kind = TTokenKind::kSymbol;
    t.Text = std::string(1, c);
    return t;
  }

 private:
  // A printable non-space ASCII character is quoted; anything else becomes "#" plus its code, for
  // example a tab gives "#9".
  static std::string Describe(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 33 && b < 127)
      return std::string("\"") + c + "\"";
    char code[8];
    std::snprintf(code, sizeof code, "#%u", b);
    return code;
  }

  // A "//" comment runs up to the newline but leaves it unread, so the next pass still counts the
  // line.
  void SkipBlanks() {
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      if (c == '\n') {
        ++fLine;
        ++fPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++fPos;
      } else if (c == '/' && fPos + 1 < fText.size() && fText[fPos + 1] == '/') {
        while (fPos < fText.size() && fText[fPos] != '\n')
          ++fPos;
      } else {
        return;
      }
    }
  }

  TToken Number(TToken& t) {
    const std::size_t start = fPos;
    if (fText[fPos] == '$') {
      ++fPos;
      std::uint64_t value = 0;
      const std::size_t digits = fPos;
      while (fPos < fText.size() && HexDigit(fText[fPos]) >= 0) {
        // The test runs before multiplying, so value * 16 never exceeds 64 bits. Leading zeros
        // keep value at 0 and are accepted.
        if (value > 0x0FFFFFFFFFFFFFFFull)
          Fail(t.Line, "number out of range");
        value = value * 16 + static_cast<std::uint64_t>(HexDigit(fText[fPos++]));
      }
      // A lone "$" has no digits and fails here.
      if (fPos == digits)
        Fail(t.Line, "hex digits expected after \"$\"");
      t.Kind = TTokenKind::kInteger;
      t.Magnitude = value;
      t.Hex = true;
      return t;
    }
    while (fPos < fText.size() && IsDigit(fText[fPos]))
      ++fPos;
    bool isFloat = false;
    // A fraction needs a digit after the dot, so "1." yields the integer 1 followed by a '.'
    // symbol.
    if (fPos + 1 < fText.size() && fText[fPos] == '.' && IsDigit(fText[fPos + 1])) {
      isFloat = true;
      ++fPos;
      while (fPos < fText.size() && IsDigit(fText[fPos]))
        ++fPos;
    }
    // An exponent is taken only when digits follow. Otherwise fPos stays on the 'e', and the check
    // below rejects "1e" as malformed.
    if (fPos < fText.size() && (fText[fPos] == 'e' || fText[fPos] == 'E')) {
      std::size_t p = fPos + 1;
      if (p < fText.size() && (fText[p] == '+' || fText[p] == '-'))
        ++p;
      if (p < fText.size() && IsDigit(fText[p])) {
        isFloat = true;
        fPos = p;
        while (fPos < fText.size() && IsDigit(fText[fPos]))
          ++fPos;
      }
    }
    // Digits directly followed by a letter, digit or underscore, such as "12ab", are rejected.
    if (fPos < fText.size() && IsIdentChar(fText[fPos]))
      Fail(t.Line, "malformed number");
    const std::string text(fText.substr(start, fPos - start));
    if (isFloat) {
      t.Kind = TTokenKind::kFloat;
      // A conversion failure or a non-finite result, such as one with a huge exponent, fails.
      if (!TryStrToFloat(text, t.Float) || !std::isfinite(t.Float))
        Fail(t.Line, "number out of range");
    } else {
      t.Kind = TTokenKind::kInteger;
      for (const char d : text) {
        const auto digit = static_cast<std::uint64_t>(d - '0');
        // This keeps Magnitude * 10 + digit <= 2^63. At the last step of 9223372036854775808
        // (2^63), 922337203685477580 is not above (2^63 - 8) / 10, so it passes. With a final 9
        // the bound drops to 922337203685477579 and the number fails.
        if (t.Magnitude > ((std::uint64_t{1} << 63) - digit) / 10)
          Fail(t.Line, "number out of range");
        t.Magnitude = t.Magnitude * 10 + digit;
      }
    }
    return t;
  }

  // Quoted pieces and #n bytes that follow each other directly form one string.
  TToken String(TToken& t) {
    // For example, 'It''s'#33 gives the text It's! as one token.
    t.Kind = TTokenKind::kString;
    while (fPos < fText.size() && (fText[fPos] == '\'' || fText[fPos] == '#')) {
      if (fText[fPos] == '#') {
        ++fPos;
        int value = 0;
        const std::size_t digits = fPos;
        if (fPos < fText.size() && fText[fPos] == '$') {
          ++fPos;
          // Reading stops once value passes 0xFF, so long digit runs cannot overflow. "#256" reads
          // 2, 25, 256 and then fails below.
          while (fPos < fText.size() && HexDigit(fText[fPos]) >= 0 && value <= 0xFF) {
            value = value * 16 + HexDigit(fText[fPos++]);
          }
          // The digit count starts after the '$', hence the + 1.
          if (fPos == digits + 1)
            Fail(fLine, "character code expected after \"#\"");
        } else {
          while (fPos < fText.size() && IsDigit(fText[fPos]) && value <= 0xFF) {
            value = value * 10 + (fText[fPos++] - '0');
          }
          if (fPos == digits)
            Fail(fLine, "character code expected after \"#\"");
        }
        if (value > 0xFF)
          Fail(fLine, "character code above 255");
        t.Text += static_cast<char>(value);
        continue;
      }
      ++fPos;
      for (;;) {
        // A quoted piece may not cross a line end. The error reports the line where the string
        // began.
        if (fPos >= fText.size() || fText[fPos] == '\n' || fText[fPos] == '\r') {
          Fail(t.Line, "unterminated string");
        }
        const char c = fText[fPos++];
        if (c == '\'') {
          // A doubled quote inside a piece stands for one quote character; a single quote closes
          // the piece.
          if (fPos < fText.size() && fText[fPos] == '\'') {
            t.Text += '\'';
            ++fPos;
            continue;
          }
          break;
        }
        t.Text += c;
      }
    }
    return t;
  }

  // Blanks and newlines between the braces are skipped, with lines still counted. Each pair of hex
  // digits gives one byte, high digit first, so "{0A FF}" yields two bytes.
  TToken Binary(TToken& t) {
    t.Kind = TTokenKind::kBinary;
    ++fPos;
    int high = -1;
    for (;;) {
      if (fPos >= fText.size())
        Fail(t.Line, "unterminated binary data");
      const char c = fText[fPos++];
      if (c == '}')
        break;
      if (c == '\n') {
        ++fLine;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r')
        continue;
      const int digit = HexDigit(c);
      if (digit < 0)
        Fail(fLine, "hex digit expected in binary data, found " + Describe(c));
      if (high < 0) {
        high = digit;
      } else {
        t.Text += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (high >= 0)
      Fail(fLine, "odd number of hex digits in binary data");
    return t;
  }

  // fPos indexes the next unread character; fLine is the 1-based line at fPos.
  std::string_view fText;
  std::size_t fPos = 0;
  int fLine = 1;
};

class TParser {
 public:
  // Reading the first token here primes the lookahead. Every parse method treats fToken as the
  // current, not yet consumed token.
  explicit TParser(std::string_view text) : fLexer(text) { Advance(); }

  // The whole text must be exactly one root block; anything after its final "end" fails.
  TFormObject Document() {
    TFormObject root = Object(0);
    if (fToken.Kind != TTokenKind::kEnd)
      Fail("end of data expected after the last \"end\"");
    return root;
  }

 private:
  // Errors carry the line of the current token.
  [[noreturn]] void Fail(const std::string& what) const { fLexer.Fail(fToken.Line, what); }

  void Advance() { fToken = fLexer.Next(); }

  // Symbols are always one character long, so Text[0] is the whole symbol.
  bool IsSymbol(char c) const { return fToken.Kind == TTokenKind::kSymbol && fToken.Text[0] == c; }
  bool IsKeyword(std::string_view word) const {
    return fToken.Kind == TTokenKind::kIdentifier && SameText(fToken.Text, word);
  }

  void Expect(char c) {
    if (!IsSymbol(c))
      Fail(std::string("\"") + c + "\" expected" + Found());
    Advance();
  }

  std::string Found() const {
    switch (fToken.Kind) {
      case TTokenKind::kEnd:
        return ", found the end of the data";
      case TTokenKind::kIdentifier:
        return ", found \"" + fToken.Text + "\"";
      case TTokenKind::kSymbol:
        return ", found \"" + fToken.Text + "\"";
      case TTokenKind::kString:
        return ", found a string";
      case TTokenKind::kBinary:
        return ", found binary data";
      default:
        return ", found a number";
    }
  }

  // The keywords are reserved: no name or identifier value may be one of them.
  bool IsReserved() const {
    // "item" is not listed, so it remains usable as a name; collections test for it with
    // IsKeyword.
    return IsKeyword("end") || IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
  }

  std::string Identifier(const char* what) {
    if (fToken.Kind != TTokenKind::kIdentifier || IsReserved()) {
      Fail(std::string(what) + " expected" + Found());
    }
    std::string name = fToken.Text;
    Advance();
    return name;
  }

  // Name ('.' Name)*
  std::string DottedName(const char* what) {
    // For example, "Font.Name" is read as three tokens and joined again.
    std::string name = Identifier(what);
    while (IsSymbol('.')) {
      Advance();
      name += "." + Identifier(what);
    }
    return name;
  }

  // Depth rises by one for each nested block, property value, list element and collection item,
  // which bounds how deep Object and Value recurse.
  void CheckDepth(int depth) const {
    if (depth > kMaxFormDataDepth)
      Fail("nesting too deep");
  }

  bool AtObjectStart() const {
    return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
  }

  // The header is "object Name: Class" or "object Class", with an optional "[n]" index. Properties
  // and child blocks may then come in any order until "end".
  TFormObject Object(int depth) {
    CheckDepth(depth);
    TFormObject object;
    object.Line = fToken.Line;
    if (IsKeyword("object")) {
      object.Kind = TFormObjectKind::kObject;
    } else if (IsKeyword("inherited")) {
      object.Kind = TFormObjectKind::kInherited;
    } else if (IsKeyword("inline")) {
      object.Kind = TFormObjectKind::kInline;
    } else {
      Fail("\"object\" expected" + Found());
    }
    Advance();
    std::string first = Identifier("component name or class");
    // Without a colon the single identifier is the class, and Name stays empty; WriteObject then
    // omits the "Name: " part.
    if (IsSymbol(':')) {
      Advance();
      object.Name = std::move(first);
      object.ClassName = Identifier("class name");
    } else {
      object.ClassName = std::move(first);
    }
    if (IsSymbol('[')) {
      Advance();
      // The index must be an integer that fits in an int. A minus sign would be a separate symbol
      // token, so a negative index is rejected.
      if (fToken.Kind != TTokenKind::kInteger || fToken.Magnitude > 0x7FFFFFFF) {
        Fail("component index expected" + Found());
      }
      object.Index = static_cast<int>(fToken.Magnitude);
      Advance();
      Expect(']');
    }
    for (;;) {
      if (IsKeyword("end")) {
        Advance();
        return object;
      }
      if (AtObjectStart()) {
        object.Children.push_back(Object(depth + 1));
      } else if (fToken.Kind == TTokenKind::kIdentifier) {
        object.Properties.push_back(Property(depth));
      } else {
        Fail("property, \"object\" or \"end\" expected" + Found());
      }
    }
  }

  TFormProperty Property(int depth) {
    TFormProperty property;
    property.Line = fToken.Line;
    property.Name = DottedName("property name");
    Expect('=');
    property.Value = Value(depth + 1);
    return property;
  }

  // Decimal magnitudes above INT64_MAX pass only with a minus sign; the unsigned 0 - 2^63 then
  // converts to INT64_MIN. Hex literals are reinterpreted as two's complement, so
  // $FFFFFFFFFFFFFFFF gives -1.
  std::int64_t SignedInteger(bool negative) const {
    const std::uint64_t m = fToken.Magnitude;
    if (!fToken.Hex && !negative && m > static_cast<std::uint64_t>(INT64_MAX)) {
      Fail("number out of range");
    }
    return static_cast<std::int64_t>(negative ? 0 - m : m);
  }

  TFormValue Value(int depth) {
    CheckDepth(depth);
    TFormValue value;
    value.Line = fToken.Line;
    // A sign may only precede a number; "-'a'" fails.
    if (IsSymbol('-') || IsSymbol('+')) {
      const bool negative = IsSymbol('-');
      Advance();
      if (fToken.Kind == TTokenKind::kInteger) {
        value.Kind = TFormValueKind::kInteger;
        value.Integer = SignedInteger(negative);
      } else if (fToken.Kind == TTokenKind::kFloat) {
        value.Kind = TFormValueKind::kFloat;
        value.Float = negative ? -fToken.Float : fToken.Float;
      } else {
        Fail("number expected after the sign" + Found());
      }
      Advance();
      return value;
    }
    switch (fToken.Kind) {
      case TTokenKind::kInteger:
        value.Kind = TFormValueKind::kInteger;
        value.Integer = SignedInteger(false);
        Advance();
        return value;
      case TTokenKind::kFloat:
        value.Kind = TFormValueKind::kFloat;
        value.Float = fToken.Float;
        Advance();
        return value;
      case TTokenKind::kString:
        value.Kind = TFormValueKind::kString;
        value.Text = fToken.Text;
        Advance();
        // Adjacent strings joined by '+' merge into one value, so 'ab' + 'cd' gives abcd.
        while (IsSymbol('+')) {
          Advance();
          if (fToken.Kind != TTokenKind::kString)
            Fail("string expected after \"+\"" + Found());
          value.Text += fToken.Text;
          Advance();
        }
        return value;
      case TTokenKind::kBinary:
        value.Kind = TFormValueKind::kBinary;
        value.Text = fToken.Text;
        Advance();
        return value;
      case TTokenKind::kIdentifier:
        // Reserved words drop out of the switch to the final "value expected" error.
        if (IsReserved())
          break;
        value.Kind = TFormValueKind::kIdentifier;
        value.Text = DottedName("value");
        return value;
      default:
        break;
    }
    if (IsSymbol('['))
      return Set(value);
    if (IsSymbol('('))
      return List(value, depth);
    if (IsSymbol('<'))
      return Collection(value, depth);
    Fail("value expected" + Found());
  }

  // Elements are non-reserved identifiers or unsigned integers, separated by commas. "[]" is
  // empty, and a trailing comma fails because an element must follow.
  TFormValue Set(TFormValue& value) {
    value.Kind = TFormValueKind::kSet;
    Advance();
    if (IsSymbol(']')) {
      Advance();
      return value;
    }
    for (;;) {
      if (fToken.Kind == TTokenKind::kIdentifier && !IsReserved()) {
        value.Elements.push_back(fToken.Text);
      } else if (fToken.Kind == TTokenKind::kInteger) {
        // Integers are stored as decimal text, so $10 is kept as "16".
        value.Elements.push_back(IntToStr(SignedInteger(false)));
      } else {
        Fail("set element expected" + Found());
      }
      Advance();
      if (IsSymbol(']')) {
        Advance();
        return value;
      }
      Expect(',');
    }
  }

  // Items are any values with no separator between them, as in "('a' 3 [x])".
  TFormValue List(TFormValue& value, int depth) {
    value.Kind = TFormValueKind::kList;
    Advance();
    while (!IsSymbol(')')) {
      // Without this check, the end of the text would reach Value and give a less specific error.
      if (fToken.Kind == TTokenKind::kEnd)
        Fail("\")\" expected" + Found());
      value.Items.push_back(Value(depth + 1));
    }
    Advance();
    return value;
  }

  // The form is "< item Name = 1 end item end >". Items hold only properties, ending at "end", and
  // the list ends at '>'.
  TFormValue Collection(TFormValue& value, int depth) {
    value.Kind = TFormValueKind::kCollection;
    Advance();
    while (!IsSymbol('>')) {
      if (!IsKeyword("item"))
        Fail("\"item\" or \">\" expected" + Found());
      CheckDepth(depth + 1);
      TFormCollectionItem item;
      item.Line = fToken.Line;
      Advance();
      while (!IsKeyword("end")) {
        if (fToken.Kind != TTokenKind::kIdentifier)
          Fail("property or \"end\" expected" + Found());
        item.Properties.push_back(Property(depth + 1));
      }
      Advance();
      value.CollectionItems.push_back(std::move(item));
    }
    Advance();
    return value;
  }

  TLexer fLexer;
  TToken fToken;
};

// Writer.

std::string QuoteString(const std::string& text) {
  if (text.empty())
    return "''";
  std::string out;
  bool open = false;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      if (open)
        out += '\'';
      open = false;
      out += "#" + std::to_string(b);
    } else {
      if (!open)
        out += '\'';
      open = true;
      if (c == '\'')
        out += '\'';
      out += c;
    }
  }
  if (open)
    out += '\'';
  return out;
}

// "%.17G" prints enough significant digits for a double to read back as the same value. A negative
// value starts with '-', which the parser reads as a sign.
std::string FloatText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17G", value);
  std::string text = buffer;
  for (char& c : text) {
    if (c == ',')
      c = '.';  // whatever the locale printed as its decimal separator
  }
  // Text without a dot or exponent would lex as an integer, so 1.0, printed as "1", becomes "1.0".
  if (text.find_first_of(".E") == std::string::npos)
    text += ".0";
  return text;
}

// WriteValue and WriteProperties call each other through collection items, so one must be declared
// ahead.
void WriteValue(const TFormValue& value, int indent, std::string& out);

void WriteProperties(const std::vector<TFormProperty>& properties, int indent, std::string& out) {
  for (const TFormProperty& p : properties) {
    out += std::string(static_cast<std::size_t>(indent), ' ') + p.Name + " = ";
    WriteValue(p.Value, indent, out);
    out += "\n";
  }
}

void WriteValue(const TFormValue& value, int indent, std::string& out) {
  switch (value.Kind) {
    case TFormValueKind::kInteger:
      out += IntToStr(value.Integer);
      break;
    case TFormValueKind::kFloat:
      out += FloatText(value.Float);
      break;
    case TFormValueKind::kString:
      out += QuoteString(value.Text);
      break;
    case TFormValueKind::kIdentifier:
      out += value.Text;
      break;
    case TFormValueKind::kSet: {
      out += "[";
      for (std::size_t i = 0; i < value.Elements.size(); ++i)
        out += (i ? ", " : "") + value.Elements[i];
      out += "]";
      break;
    }
    case TFormValueKind::kList:
      out += "(";
      for (std::size_t i = 0; i < value.Items.size(); ++i) {
        // Each list item goes on its own line, indented two more than the property. The ')'
        // follows the last item directly.
        out += "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ');
        WriteValue(value.Items[i], indent + 2, out);
      }
      out += ")";
      break;
    case TFormValueKind::kBinary: {
      out += "{";
      static const char kHex[] = "0123456789ABCDEF";
      for (std::size_t i = 0; i < value.Text.size(); ++i) {
        // A new indented line starts every 32 bytes, that is every 64 hex digits.
        if (i % 32 == 0)
          out += "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ');
        const auto b = static_cast<unsigned char>(value.Text[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      out += "}";
      break;
    }
    case TFormValueKind::kCollection:
      out += "<";
      for (const TFormCollectionItem& item : value.CollectionItems) {
        // Each item's properties are indented four past the property, and its "end" two past.
        out += "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ') + "item\n";
        WriteProperties(item.Properties, indent + 4, out);
        out += std::string(static_cast<std::size_t>(indent + 2), ' ') + "end";
      }
      out += ">";
      break;
  }
}

void WriteObject(const TFormObject& object, int indent, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  static const char* const kKeywords[] = {"object", "inherited", "inline"};
  // The keyword is chosen by the numeric value of Kind.
  out += pad + kKeywords[static_cast<int>(object.Kind)] + " ";
  if (!object.Name.empty())
    out += object.Name + ": ";
  out += object.ClassName;
  // The index is written only when non-negative.
  if (object.Index >= 0)
    out += " [" + IntToStr(object.Index) + "]";
  out += "\n";
  WriteProperties(object.Properties, indent + 2, out);
  for (const TFormObject& child : object.Children)
    WriteObject(child, indent + 2, out);
  out += pad + "end\n";
}

// This zeroes every Line in the value's subtree: nested list items, collection items and their
// properties. Set elements carry no line.
void ClearValueLines(TFormValue& value) {
  value.Line = 0;
  for (TFormValue& item : value.Items)
    ClearValueLines(item);
  for (TFormCollectionItem& item : value.CollectionItems) {
    item.Line = 0;
    for (TFormProperty& p : item.Properties) {
      p.Line = 0;
      ClearValueLines(p.Value);
    }
  }
}

}  // namespace

// Throws EParserError, with the line number in the message, at the first error.
TFormObject ParseFormData(std::string_view text) {
  return TParser(text).Document();
}

std::string WriteFormData(const TFormObject& root) {
  std::string out;
  WriteObject(root, 0, out);
  return out;
}

// This recursively zeroes object, property and value lines. After it, two trees compare equal
// exactly when their content matches, for instance a parsed tree and the result of parsing its
// written form.
void ClearFormDataLines(TFormObject& root) {
  root.Line = 0;
  for (TFormProperty& p : root.Properties) {
    p.Line = 0;
    ClearValueLines(p.Value);
  }
  for (TFormObject& child : root.Children)
    ClearFormDataLines(child);
}
