/*
 * Converts between Unix seconds and TDateTime day counts and applies the local UTC offset.
 * ParseInternetDate classifies blank-, comma- or dash-separated tokens as time, month, day or year
 * in any order and combines them through DaysFromCivil. FormatInternetDate writes one fixed form
 * from gmtime_r.
 */
#include "http/NetDates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "http/NetHeaderList.h"

TDateTime UnixToDateTime(std::int64_t seconds) {
  return kUnixEpochDays + static_cast<double>(seconds) / 86400.0;
}

std::int64_t DateTimeToUnix(TDateTime value) {
  // Rounds to the nearest second. Values beyond ±9e15 seconds give 0, and so does NaN, which fails
  // both comparisons.
  const double seconds = std::floor((value - kUnixEpochDays) * 86400.0 + 0.5);
  if (!(seconds > -9.0e15 && seconds < 9.0e15))
    return 0;
  return static_cast<std::int64_t>(seconds);
}

TDateTime NetNowUTC() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double ms =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  return kUnixEpochDays + ms / 86400000.0;
}

std::int64_t NetLocalOffset(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr)
    return 0;
  // tm_gmtoff is the full offset at that moment, daylight saving included; a failed conversion
  // counts as 0.
  return local.tm_gmtoff;
}

TDateTime NetNow() {
  const TDateTime utc = NetNowUTC();
  return utc + static_cast<double>(NetLocalOffset(DateTimeToUnix(utc))) / 86400.0;
}

TDateTime GMTToLocal(TDateTime utc) {
  return utc + static_cast<double>(NetLocalOffset(DateTimeToUnix(utc))) / 86400.0;
}

TDateTime LocalToGMT(TDateTime local) {
  return local - static_cast<double>(NetLocalOffset(DateTimeToUnix(local))) / 86400.0;
}

namespace {

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool AllDigits(const std::string& text) {
  // At most nine digits, so std::stol below cannot overflow even a 32-bit long.
  if (text.empty() || text.size() > 9)
    return false;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080. Then
  // 4*146097+135080 minus the final constant is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

bool ParseInternetDate(const std::string& text, std::int64_t& unixSeconds) {
  // Tokens are separated by blanks, commas and dashes; the time is the token with colons.
  std::vector<std::string> tokens;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '-' || c == '\t') {
      if (!current.empty())
        tokens.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty())
    tokens.push_back(current);

  int day = -1;
  int month = -1;
  long year = -1;
  int hour = -1, minute = -1, second = -1;
  for (const std::string& token : tokens) {
    if (token.find(':') != std::string::npos) {
      int h = 0, mi = 0, s = 0;
      char extra = 0;
      // A time token needs hours and minutes; seconds default to 0. A trailing character after the
      // seconds (four conversions) fails, and so does a second time token.
      const int n = std::sscanf(token.c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &extra);
      if (n < 2 || n == 4 || hour >= 0)
        return false;
      hour = h;
      minute = mi;
      second = n >= 3 ? s : 0;
      continue;
    }
    const std::string upper = NetUpperCase(token);
    bool isMonth = false;
    for (int i = 0; i < 12; ++i) {
      // A token is a month when its first three letters, upper-cased, name one, so "November"
      // counts. A second month fails.
      if (upper.compare(0, 3, kMonths[i]) == 0 && upper.size() >= 3) {
        if (month >= 0)
          return false;
        month = i + 1;
        isMonth = true;
        break;
      }
    }
    if (isMonth)
      continue;
    if (AllDigits(token)) {
      const long value = std::stol(token);
      // The first one- or two-digit number in 1..31 is the day, the next number the year, and a
      // third fails. In "Sun Nov  6 08:49:37 1994", 6 is the day.
      if (day < 0 && token.size() <= 2 && value >= 1 && value <= 31) {
        day = static_cast<int>(value);
      } else if (year < 0) {
        year = value;
      } else {
        return false;
      }
    }
    // Day names and "GMT"/"UTC" carry nothing that changes the result.
  }
  if (day < 0 || month < 0 || year < 0 || hour < 0)
    return false;
  // Two-digit years below 70 become 20xx and the rest 19xx, so "94" gives 1994 and "05" gives
  // 2005.
  if (year < 70)
    year += 2000;
  if (year < 100)
    year += 1900;
  if (year > 9999 || hour > 23 || minute > 59 || second > 60)
    return false;
  unixSeconds =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  return true;
}

std::string FormatInternetDate(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // A time outside gmtime_r's range gives an empty string.
  if (::gmtime_r(&t, &utc) == nullptr)
    return {};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday],
                utc.tm_mday, kMonthNames[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}
