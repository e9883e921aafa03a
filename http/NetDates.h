// Dates of the HTTP client: `TDateTime` counts days (with fractions) since 1899-12-30.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

using TDateTime = double;

inline constexpr TDateTime kUnixEpochDays = 25569.0;

TDateTime UnixToDateTime(std::int64_t seconds);
std::int64_t DateTimeToUnix(TDateTime value);
// The current time, local and in UTC.
TDateTime NetNow();
TDateTime NetNowUTC();
// Offset of local time from UTC in seconds at the given UTC moment.
std::int64_t NetLocalOffset(std::int64_t unixSeconds);
TDateTime GMTToLocal(TDateTime utc);
TDateTime LocalToGMT(TDateTime local);

// Reads an Internet date (RFC 1123, RFC 850 and asctime forms, and the cookie form
// "Wdy, DD-Mon-YYYY HH:MM:SS GMT") as UTC seconds since 1970. Returns false when it is none.
bool ParseInternetDate(const std::string& text, std::int64_t& unixSeconds);
// "Sun, 06 Nov 1994 08:49:37 GMT" for UTC seconds since 1970.
std::string FormatInternetDate(std::int64_t unixSeconds);
