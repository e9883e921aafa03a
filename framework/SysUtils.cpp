/*
 * Implements text and number conversion, formatting, date arithmetic and file-system helpers.
 * Integers are parsed by hand in decimal or hexadecimal with exact 32- or 64-bit overflow checks,
 * and floats are parsed and printed with '.' as the separator whatever the C locale says.
 * FormatFloat splits a pattern into positive, negative and zero sections, parses each into a
 * NumberPattern and fills it with digits rounded half away from zero on the 17-digit decimal form
 * of the value. Dates are day counts with the time of day as a fraction, converted through day
 * counts from 1970-01-01. The file helpers pass every name through os::NativePath before the POSIX
 * call.
 */
#include "framework/SysUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "framework/Exceptions.h"
#include "platform/os/Path.h"

namespace {

// ASCII-only case mapping: bytes outside a-z and A-Z, those of 0x80 and above included, pass
// through unchanged whatever the locale.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Digit value of a hexadecimal character in either case, or -1 for anything else.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Parses integer text into a value of bits (32 or 64) width; see StrToInt for the forms.
bool ParseInteger(std::string_view s, int bits, std::int64_t& out) {
  std::size_t pos = 0;
  // Only leading spaces and tabs are skipped; trailing blanks reach the digit loop and make the
  // text invalid.
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
    ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
    negative = s[pos++] == '-';
  bool hex = false;
  // "$" or "0x"/"0X" after the optional sign selects hexadecimal; "0x" needs a character after the
  // "0", so a lone "0" stays decimal.
  if (pos < s.size() && s[pos] == '$') {
    hex = true;
    ++pos;
  } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  // Empty text, or a sign or prefix with no digits after it ("-", "$", "0x"), fails.
  if (pos == s.size())
    return false;
  // Hexadecimal may use the whole unsigned range of the width; decimal allows 2^(bits-1) - 1, or
  // 2^(bits-1) when negative, so "2147483648" fails for 32 bits while "-2147483648" passes.
  const std::uint64_t hexLimit =
      bits == 64 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t{0xFFFFFFFF};
  const std::uint64_t decimalLimit = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  std::uint64_t value = 0;
  for (; pos < s.size(); ++pos) {
    const int digit = hex ? HexValue(s[pos]) : (s[pos] >= '0' && s[pos] <= '9' ? s[pos] - '0' : -1);
    if (digit < 0)
      return false;
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit = hex ? hexLimit : decimalLimit;
    // Checks before multiplying: value * base + digit <= limit exactly when value <= (limit -
    // digit) / base. For the 32-bit positive limit, value 214748364 with digit 8 gives a bound of
    // 214748363, so the text fails.
    if (value > (limit - static_cast<std::uint64_t>(digit)) / base)
      return false;
    value = value * base + static_cast<std::uint64_t>(digit);
  }
  // A 32-bit hexadecimal value is sign-extended: "$FFFFFFFF" yields -1, and "-$FFFFFFFF" then
  // negates that to 1.
  if (hex && bits == 32)
    value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
  // Two's-complement negation covers the most negative value and hexadecimal wrap-around alike.
  out = static_cast<std::int64_t>(negative ? ~value + 1 : value);
  return true;
}

// Builds the exception for the caller to throw, quoting the text as given.
EConvertError NotAnInteger(const std::string& text) {
  return EConvertError("'" + text + "' is not a valid integer value");
}

// Decimal digits of |value| and the position of the decimal point, from the 17 significant
// digits that identify a double exactly.
struct Decimal {
  std::string digits;  // no leading zeros unless the value is 0
  int pointAt = 0;     // digits before the decimal point (may be <= 0 or > digits.size())
};

// "%.16e" prints one digit, the point, 16 more digits and the exponent. 99.875 prints as
// 9.9875000000000000e+01, giving digits "98750000000000000" and pointAt 2. Trailing zeros stay;
// zero gives all zeros, which RoundDecimal replaces.
Decimal ToDecimal(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
  Decimal d;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.')
      d.digits += *p;
  }
  d.pointAt = std::atoi(p + 1) + 1;
  return d;
}

// Rounds half away from zero to the given number of decimals; returns integer and fraction
// digit strings (fraction exactly `decimals` long).
void RoundDecimal(double value, int decimals, std::string& integer, std::string& fraction) {
  Decimal d = ToDecimal(value);
  if (value == 0)
    d = Decimal{"0", 1};
  // keep counts the digits up to the last decimal asked for. 99.875 to 2 decimals keeps "9987",
  // and the next digit 5 rounds it to "9988", so "99" and "88". 99.5 to 0 decimals keeps "99"; the
  // carry runs through both nines, a leading 1 is inserted and pointAt becomes 3, giving "100".
  const int keep = d.pointAt + decimals;
  std::string digits;
  int pointAt = d.pointAt;
  // Every digit lies more than one place past the last decimal kept, so the result is zero.
  if (keep < 0) {
    digits = "0";
    pointAt = 1;
  } else if (keep >= static_cast<int>(d.digits.size())) {
    digits = d.digits;
  } else {
    digits = d.digits.substr(0, static_cast<std::size_t>(keep));
    if (d.digits[static_cast<std::size_t>(keep)] >= '5') {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] == '9') {
          digits[static_cast<std::size_t>(i)] = '0';
        } else {
          ++digits[static_cast<std::size_t>(i)];
          break;
        }
      }
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++pointAt;
      }
    }
    // keep was 0 and nothing rounded up, as with 0.04 to 0 decimals; 0.5 to 0 decimals takes the
    // carry branch instead and becomes "1".
    if (digits.empty()) {
      digits = "0";
      pointAt = 1;
    }
  }
  // Place the digits around the point.
  if (pointAt <= 0) {
    integer = "0";
    fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
  } else if (pointAt >= static_cast<int>(digits.size())) {
    integer = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    fraction.clear();
  } else {
    integer = digits.substr(0, static_cast<std::size_t>(pointAt));
    fraction = digits.substr(static_cast<std::size_t>(pointAt));
  }
  // Strips leading zeros but keeps at least one digit.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  // Pads or cuts the fraction to exactly decimals digits.
  fraction.resize(static_cast<std::size_t>(decimals), '0');
}

// Splits at ';' outside quotes, keeping the quotes in the text for ParseSection; the result always
// has at least one section, which may be empty.
std::vector<std::string> SplitSections(const std::string& format) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// One parsed format section: literal text, quoted or not, goes to prefix until a digit placeholder
// or point has been seen and to suffix afterwards.
struct NumberPattern {
  std::string prefix, suffix;
  int minInteger = 0;   // "0" placeholders before the point
  int minDecimals = 0;  // up to the last "0" after the point
  int maxDecimals = 0;  // all placeholders after the point
  bool thousands = false;
  bool hasPoint = false;
  bool hasDigits = false;
};

// "#,##0.00 kg" yields thousands on, minInteger 1, minDecimals and maxDecimals 2 and suffix " kg".
// A '#' before the point only marks the section as having digits. Once literal text follows the
// digits, '.' and ',' count as literal text too. Exponent forms such as "0.0E+00" throw
// EConvertError.
NumberPattern ParseSection(const std::string& section) {
  NumberPattern p;
  char quote = 0;
  bool afterDigits = false;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        (p.hasDigits ? p.suffix : p.prefix) += c;
      }
      continue;
    }
    const bool placeholder = c == '0' || c == '#';
    if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
        (section[i + 1] == '+' || section[i + 1] == '-')) {
      throw EConvertError("Unsupported float format '" + section + "'");
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (placeholder || ((c == '.' || c == ',') && !afterDigits)) {
      if (placeholder)
        p.hasDigits = true;
      if (c == '.') {
        p.hasPoint = true;
        p.hasDigits = true;
      } else if (c == ',' && !p.hasPoint) {
        p.thousands = true;
      } else if (p.hasPoint && placeholder) {
        ++p.maxDecimals;
        if (c == '0')
          p.minDecimals = p.maxDecimals;
      } else if (c == '0') {
        ++p.minInteger;
      }
    } else if (p.hasDigits) {
      afterDigits = true;
      p.suffix += c;
    } else {
      p.prefix += c;
    }
  }
  return p;
}

// A section with no placeholders prints its literal text alone. "#,##0.00" with 1234.5 gives
// "1,234.50"; "0.##" with 2.5 rounds to "2" and "50", drops the optional zero and gives "2.5";
// "#.##" with 0.25 drops the lone "0" integer and gives ".25".
std::string FormatSection(const NumberPattern& p, double magnitude, bool minus) {
  if (!p.hasDigits)
    return p.prefix + p.suffix;
  std::string integer, fraction;
  RoundDecimal(magnitude, p.maxDecimals, integer, fraction);
  while (static_cast<int>(fraction.size()) > p.minDecimals && !fraction.empty() &&
         fraction.back() == '0') {
    fraction.pop_back();
  }
  if (integer == "0" && p.minInteger == 0)
    integer.clear();
  if (static_cast<int>(integer.size()) < p.minInteger) {
    integer.insert(0, static_cast<std::size_t>(p.minInteger) - integer.size(), '0');
  }
  if (p.thousands) {
    // Commas go every three digits from the right: "1234567" becomes "1,234,567".
    for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3) {
      integer.insert(static_cast<std::size_t>(i), 1, ',');
    }
  }
  // No minus is written when rounding left only zeros, so -0.001 with "0.00" gives "0.00".
  const bool zero = integer.find_first_not_of("0,") == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string number = integer;
  if (!fraction.empty())
    number += "." + fraction;
  return p.prefix + (minus && !zero ? "-" : "") + number + p.suffix;
}

// Accepts [-2^63, 2^63), the range an int64 cast can hold; NaN fails both comparisons and throws
// as well.
void CheckRange(double value) {
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
    throw EInvalidOp("Invalid floating point operation");
  }
}

}  // namespace

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

// digits is a minimum width clamped to 0-16, zero-padded and upper case; a wider value keeps all
// its digits.
std::string IntToHex(std::uint64_t value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*llX", std::clamp(digits, 0, 16),
                static_cast<unsigned long long>(value));
  return buffer;
}

bool TryStrToInt64(const std::string& text, std::int64_t& value) {
  return ParseInteger(text, 64, value);
}

// ParseInteger's 32-bit limits guarantee the value fits in an int.
bool TryStrToInt(const std::string& text, int& value) {
  std::int64_t v = 0;
  if (!ParseInteger(text, 32, v))
    return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& text) {
  int value = 0;
  if (!TryStrToInt(text, value))
    throw NotAnInteger(text);
  return value;
}

std::int64_t StrToInt64(const std::string& text) {
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value))
    throw NotAnInteger(text);
  return value;
}

int StrToIntDef(const std::string& text, int fallback) {
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

// Accepts surrounding blanks (removed by Trim), a sign, digits with at most one point (".5" and
// "5." both pass) and an optional exponent; anything left over fails.
bool TryStrToFloat(const std::string& text, double& value) {
  // Parsed by hand so that the decimal separator is "." whatever the C locale says.
  const std::string s = Trim(text);
  std::size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
    negative = s[pos++] == '-';
  std::string mantissa;
  int pointShift = 0;
  bool digits = false, point = false;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (c >= '0' && c <= '9') {
      digits = true;
      mantissa += c;
      // pointShift counts the digits after the point, so "12.5e3" gives mantissa "125", shift -1
      // and exponent 3, which becomes "125e2", that is 12500.
      if (point)
        --pointShift;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits)
    return false;
  int exponent = 0;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    bool expNegative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
      expNegative = s[pos++] == '-';
    if (pos == s.size())
      return false;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
      // Digits stop accumulating past 100000, so a long exponent cannot overflow int; strtod then
      // yields infinity or zero.
      if (exponent < 100000)
        exponent = exponent * 10 + (s[pos] - '0');
    }
    if (expNegative)
      exponent = -exponent;
  }
  if (pos != s.size())
    return false;
  // strtod on "digits e exponent" never meets a decimal separator.
  const std::string normal = mantissa + "e" + std::to_string(exponent + pointShift);
  errno = 0;
  const double v = std::strtod(normal.c_str(), nullptr);
  // Only overflow to infinity fails; underflow also sets ERANGE, but its tiny or zero result is
  // accepted.
  if (errno == ERANGE && std::isinf(v))
    return false;
  value = negative ? -v : v;
  return true;
}

double StrToFloat(const std::string& text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  return value;
}

double StrToFloatDef(const std::string& text, double fallback) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : fallback;
}

// "%.15G" gives at most 15 significant digits without trailing zeros, switching to exponent form
// for exponents below -4 or from 15 on.
std::string FloatToStr(double value) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value > 0 ? "INF" : "-INF";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  // The C library may print a locale's separator; ours is always ".".
  std::replace(text.begin(), text.end(), ',', '.');
  // The exponent loses its '+' and leading zeros: "1E+20" becomes "1E20" and "1.5E-07" becomes
  // "1.5E-7".
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
  }
  return text;
}

// Sections are positive;negative;zero. A nonempty second section formats a negative value's
// magnitude with no minus of its own; a nonempty third applies when the value rounds to zero under
// the first section's decimals. With "0.00;(0.00);zero", -3.5 gives "(3.50)" and 0.001 gives
// "zero". Without those sections the first one is used, with a minus for negatives.
std::string FormatFloat(const std::string& format, double value) {
  // Infinities and NaN have no digits to place; they read as FloatToStr writes them.
  if (format.empty() || !std::isfinite(value))
    return FloatToStr(value);
  const std::vector<std::string> sections = SplitSections(format);
  const NumberPattern first = ParseSection(sections[0]);
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    return FormatSection(ParseSection(sections[1]), -value, false);
  }
  if (sections.size() >= 3 && !sections[2].empty()) {
    std::string integer, fraction;
    RoundDecimal(value, first.maxDecimals, integer, fraction);
    if (integer == "0" && fraction.find_first_not_of('0') == std::string::npos) {
      return FormatSection(ParseSection(sections[2]), 0, false);
    }
  }
  return FormatSection(first, std::fabs(value), value < 0);
}

// Rounds halves to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2, because floor(-2.5) is -3,
// which is odd.
std::int64_t Round(double value) {
  CheckRange(value);
  double whole = std::floor(value);
  const double rest = value - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
    whole += 1;
  CheckRange(whole);
  return static_cast<std::int64_t>(whole);
}

// Truncates toward zero; a value out of range, or NaN, throws EInvalidOp before the cast.
std::int64_t Trunc(double value) {
  CheckRange(value);
  return static_cast<std::int64_t>(value);
}

// Handles %[-][width][.precision]type with type s, d, u, x, f or g in either case, and "%%" for a
// percent sign. Arguments are taken in order and unused ones are ignored; a missing or wrongly
// typed argument throws EConvertError.
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args) {
  const auto bad = [&] {
    return EConvertError("Format '" + std::string(format) +
                         "' invalid or incompatible with argument");
  };
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (++i >= format.size())
      throw bad();
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, precision = -1;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
      width = width * 10 + (format[i++] - '0');
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        precision = precision * 10 + (format[i++] - '0');
      }
    }
    if (i >= format.size() || next == args.end())
      throw bad();
    const TFormatArg& arg = *next++;
    const char type = AsciiLower(format[i]);
    std::string piece;
    char buffer[512];
    if (type == 's') {
      const auto* s = std::get_if<std::string>(&arg);
      if (s == nullptr)
        throw bad();
      // For strings, precision truncates the text.
      piece = precision >= 0 ? s->substr(0, static_cast<std::size_t>(precision)) : *s;
    } else if (type == 'd' || type == 'u' || type == 'x') {
      const auto* v = std::get_if<std::int64_t>(&arg);
      if (v == nullptr)
        throw bad();
      // For integers, precision is the minimum digit count, clamped to 64; %x prints upper-case
      // hexadecimal and %u reinterprets a negative value as unsigned.
      const int digits = std::clamp(precision, 0, 64);
      if (type == 'd') {
        std::snprintf(buffer, sizeof buffer, "%.*lld", digits, static_cast<long long>(*v));
      } else if (type == 'u') {
        std::snprintf(buffer, sizeof buffer, "%.*llu", digits, static_cast<unsigned long long>(*v));
      } else {
        std::snprintf(buffer, sizeof buffer, "%.*llX", digits, static_cast<unsigned long long>(*v));
      }
      piece = buffer;
    } else if (type == 'f' || type == 'g') {
      double v = 0;
      if (const auto* d = std::get_if<double>(&arg)) {
        v = *d;
      } else if (const auto* n = std::get_if<std::int64_t>(&arg)) {
        v = static_cast<double>(*n);
      } else {
        throw bad();
      }
      if (type == 'f') {
        // %f goes through FormatFloat with a pattern of "0." and precision zeros (2 by default, at
        // most 18), so the point is always '.' and halves round away from zero; an integer
        // argument is converted to double first.
        piece = FormatFloat(
            "0." + std::string(
                       static_cast<std::size_t>(precision < 0 ? 2 : std::min(precision, 18)), '0'),
            v);
        if (piece.back() == '.')
          piece.pop_back();
      } else {
        piece = FloatToStr(v);
      }
    } else {
      throw bad();
    }
    // Width only pads with spaces and never truncates: "%-6.2f" on 3.14159 gives "3.14  ".
    if (static_cast<int>(piece.size()) < width) {
      const std::string pad(static_cast<std::size_t>(width) - piece.size(), ' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    c = AsciiUpper(c);
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    c = AsciiLower(c);
  return text;
}

// Every byte up to ' ' counts as blank, control characters included; bytes of 0x80 and above are
// kept because of the unsigned cast.
std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
    ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ')
    --n;
  return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

// Compares ASCII-uppercased bytes as unsigned; when one text is a prefix of the other, the shorter
// sorts first, so "abc" comes before "ABCD".
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return CompareText(a, b) == 0;
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so that the leap day ends the year; eras are 400-year cycles of
  // 146097 days, and 719468 shifts the count so that 1970-01-01 is day 0. For 2000-03-01: era 5,
  // yoe 0, doy 0, so 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil with the same March-based years: CivilFromDays(11017) returns
// 2000-03-01.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

constexpr std::int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime
constexpr double kMsPerDay = 86400000.0;

}  // namespace

// The integer part counts days and the fraction is the elapsed share of the day: 1970-01-01 12:00
// encodes as 25569.5.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kUnixEpochDays;
  const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
  return static_cast<double>(days) + ms / kMsPerDay;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond) {
  // Rounds to the nearest millisecond before splitting; a negative remainder borrows a day, so
  // -0.25 decodes as 18:00 on the day before day 0.
  const auto total = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
  std::int64_t days = total / 86400000;
  std::int64_t ms = total % 86400000;
  if (ms < 0) {
    ms += 86400000;
    --days;
  }
  CivilFromDays(days - kUnixEpochDays, year, month, day);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

// Uses local time from localtime_r, with milliseconds taken from the nanosecond part.
TDateTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
}

// Empty names and directories give false; stat follows symbolic links.
bool FileExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(os::NativePath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(os::NativePath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Trailing slashes are dropped except for a lone "/", then each prefix ending at a '/' and the
// whole path are created in turn, so "a/b/c/" makes "a", "a/b" and "a/b/c". Starting at 1 skips
// the empty prefix of an absolute path. EEXIST is accepted at each step, so the final
// DirectoryExists decides, and it fails when an existing component is a file.
bool ForceDirectories(const std::string& name) {
  std::string path = os::NativePath(name);
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  if (path.empty())
    return false;
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    }
  }
  return DirectoryExists(path);
}

bool DeleteFile(const std::string& name) {
  return unlink(os::NativePath(name).c_str()) == 0;
}

// Doubles the buffer while getcwd reports ERANGE; any other error gives an empty string.
std::string GetCurrentDir() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE)
      return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string ExtractFilePath(const std::string& name) {
  return os::FolderOf(name);
}
std::string ExtractFileName(const std::string& name) {
  return os::FileNameOf(name);
}

// Takes the extension from the last dot of the file-name part, dot included: "archive.tar.gz"
// gives ".gz", ".profile" gives ".profile", and no dot gives "".
std::string ExtractFileExt(const std::string& name) {
  const std::string file = ExtractFileName(name);
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

// An empty name becomes "/"; the delimiter added is always '/', whatever separator the name
// already uses.
std::string IncludeTrailingPathDelimiter(const std::string& name) {
  if (!name.empty() && os::IsPathSeparator(name.back()))
    return name;
  return name + "/";
}

// '?' matches any one character and '*' any run, compared ASCII case-insensitively, so "*.txt"
// matches "Notes.TXT". On a mismatch the last '*' takes one more name character and matching
// resumes after it; trailing '*'s match an empty rest.
bool MatchesMask(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one backtracking point for the last "*".
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || AsciiUpper(mask[m]) == AsciiUpper(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

// An empty folder name lists "."; a folder that cannot be opened gives an empty list. Names
// starting with '.' are skipped, "." and ".." included. When stat fails, an entry keeps
// TSearchRec's defaults. Entries are sorted by plain byte order, so "Zeta" comes before "alpha".
std::vector<TSearchRec> ListFolder(const std::string& folder, const std::string& mask) {
  std::vector<TSearchRec> entries;
  const std::string path = os::NativePath(folder);
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr)
    return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !MatchesMask(name, mask))
      continue;
    TSearchRec rec;
    rec.Name = name;
    struct stat st {};
    if (stat((IncludeTrailingPathDelimiter(path.empty() ? "." : path) + name).c_str(), &st) == 0) {
      rec.IsDirectory = S_ISDIR(st.st_mode);
      rec.Size = rec.IsDirectory ? 0 : static_cast<std::int64_t>(st.st_size);
    }
    entries.push_back(std::move(rec));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  return entries;
}
