// The run-time library: number and text conversions, dates, file and folder queries. Text is
// 8-bit; case rules are ASCII only (UTF-8 is the system code page, so bytes above 127 belong to
// multi-byte characters and are never changed).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Days since 1899-12-30 00:00 with the time of day as the fraction, local time.
using TDateTime = double;

std::string IntToStr(std::int64_t value);
std::string IntToHex(std::uint64_t value, int digits);

// Integer text: optional blanks, an optional sign, then decimal digits or a hexadecimal number
// after "$", "0x" or "0X". Decimal values must fit the type; hexadecimal ones may use its full
// unsigned range ("$FFFFFFFF" is -1 for int). Anything else raises EConvertError
// "'%s' is not a valid integer value".
int StrToInt(const std::string& text);
std::int64_t StrToInt64(const std::string& text);
int StrToIntDef(const std::string& text, int fallback);
bool TryStrToInt(const std::string& text, int& value);
bool TryStrToInt64(const std::string& text, std::int64_t& value);

// Decimal text with "." as the decimal separator whatever the locale, optional exponent.
// StrToFloat raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const std::string& text);
double StrToFloatDef(const std::string& text, double fallback);
bool TryStrToFloat(const std::string& text, double& value);

// Formats with "." as the decimal separator and "," as the thousands separator. The format is
// up to three sections "positive;negative;zero" made of "0" (digit), "#" (digit if significant),
// "." (decimal point), "," (thousands grouping anywhere before the point), literal text in single
// or double quotes, and any other character as itself. Values are rounded half away from zero at
// the last decimal place, as decimal numbers. An empty format, an infinity and NaN give
// FloatToStr ("INF", "-INF", "NAN"). Exponent notation ("E+"/"E-") is not supported and raises
// EConvertError.
std::string FormatFloat(const std::string& format, double value);
// Shortest text with up to 15 significant digits, "." as the decimal separator.
std::string FloatToStr(double value);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Values out of
// the 64-bit range and NaN raise EInvalidOp.
std::int64_t Round(double value);
// Toward zero; the same range rule.
std::int64_t Trunc(double value);

// printf-like formatting with the framework's directives: %s, %d, %u, %x, %f, %g, %% with
// optional "-", width and ".precision". A directive that does not match its argument, or too few
// arguments, raises EConvertError "Format '%s' invalid or incompatible with argument".
using TFormatArg = std::variant<std::int64_t, double, std::string>;
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args);

std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
// Remove characters up to and including the blank (control characters and " ").
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// ASCII case-insensitive comparison: < 0, 0, > 0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// UTF-8 has no double-byte lead bytes: always false.
constexpr bool IsDBCSLeadByte(unsigned char) {
  return false;
}

TDateTime Now();
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond);

// File names pass through the port's path rule (os::NativePath).
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
bool ForceDirectories(const std::string& name);
bool DeleteFile(const std::string& name);
std::string GetCurrentDir();

// The parts of a file name; "\" and "/" both separate, ExtractFileExt includes the ".".
std::string ExtractFilePath(const std::string& name);
std::string ExtractFileName(const std::string& name);
std::string ExtractFileExt(const std::string& name);
std::string IncludeTrailingPathDelimiter(const std::string& name);

struct TSearchRec {
  std::string Name;
  bool IsDirectory = false;
  std::int64_t Size = 0;
};
// The entries of a folder whose names match mask ("*" any run, "?" one character, ASCII case
// ignored), sorted by name. Names beginning with "." (the folder itself, its parent and hidden
// entries) are skipped. A missing folder gives no entries.
std::vector<TSearchRec> ListFolder(const std::string& folder, const std::string& mask = "*");
bool MatchesMask(std::string_view name, std::string_view mask);
