/*
 * Turns skin text into upper-case names and numbers without regard to the locale. SkinUpperCase
 * changes only ASCII letters. TryParseSkinInteger reads the sign, the base prefix and the digits
 * by hand, and ParseSkinInteger turns its failure into EConvertError. TryParseSkinFloat checks the
 * characters before from_chars converts them.
 */
#include "skin/store/SkinText.h"

#include <charconv>
#include <system_error>

#include "framework/Exceptions.h"

std::string SkinUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::optional<std::int32_t> TryParseSkinInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // The check runs after each digit, so the 64-bit accumulator never exceeds 0xFFFFFFFF * 16 +
    // 15 and cannot overflow, however long the text is.
    if (value > 0xFFFFFFFFull)
      return std::nullopt;
  }
  if (base == 10) {
    // The negative limit is one larger, so "-2147483648" is accepted; the negation is done in 64
    // bits.
    if (value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
      return std::nullopt;
    const std::int64_t v = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -v : v);
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // Hex keeps the bit pattern, and a sign negates it modulo 2^32: "-$1" gives 0xFFFFFFFF, which is
  // -1.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::int32_t ParseSkinInteger(std::string_view text) {
  if (const auto value = TryParseSkinInteger(text))
    return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::optional<double> TryParseSkinFloat(std::string_view text) {
  // Digits with at most one "." and an optional sign; from_chars ignores the locale.
  if (!text.empty() && text[0] == '+')
    text.remove_prefix(1);
  std::size_t digits = 0;
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (!(c == '-' && i == 0)) {
      return std::nullopt;
    }
  }
  // Rejects "-", "." and "1.2.3" before from_chars sees them.
  if (digits == 0 || points > 1)
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects any text that from_chars does not consume completely.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}
