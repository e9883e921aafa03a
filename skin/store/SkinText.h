// Text rules of the skin engine: upper-casing of names and the integer notation of skin values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The upper-cased form of 8-bit text; only the ASCII letters change.
std::string SkinUpperCase(std::string_view text);

// An integer in one of the notations of skin values: decimal, "$" followed by hex digits, or "0x"
// / "0X" followed by hex digits, each optionally after a "-" or "+" sign, nothing else (no
// blanks). Decimal values must fit 32 bits signed; hex values may use all 32 bits and are taken
// as the two's-complement bit pattern ("$FFFFFFFF" is -1). Returns nothing for other text.
std::optional<std::int32_t> TryParseSkinInteger(std::string_view text);

// As TryParseSkinInteger, raising EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseSkinInteger(std::string_view text);

// A decimal number with "." as the separator whatever the locale ("5.41"); nothing for other text.
std::optional<double> TryParseSkinFloat(std::string_view text);
