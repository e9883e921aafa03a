// What the client reads from an Enigma 2 receiver's answers and writes for it: the zap requests
// of its web page, the current service with now and next, the stream playlist.
#pragma once

#include <string>

// The receiver's page zaps with script requests "/api/zap?sRef=<ref>" (also "/web/zap"). For a
// URL of such a request on the receiver at `address` (what the user typed: host, or host:port),
// the service reference it zaps to, percent-decoded; empty for any other URL.
std::string ZapReferenceOf(const std::string& url, const std::string& address);

// Every byte outside [0-9A-Za-z] as %XX: references hold ':', blanks and quotes.
std::string EncodeReference(const std::string& reference);

struct TProgramme {
  bool Known = false;  // false when the receiver has no guide for the service
  std::string Title;
  long long Start = 0;     // Unix seconds
  long long Duration = 0;  // seconds
};

struct TCurrentService {
  bool Parsed = false;  // the answer was a current-service document
  std::string Reference;
  std::string Name;
  TProgramme Now, Next;
};

// Reads "/web/getcurrent". The service name arrives escaped twice and is unescaped twice; a
// programme title "N/A" or empty, or start 0, means no guide. An empty reference, or one whose
// flags are not 0 (a bouquet, which some receivers name in standby), means nothing plays.
TCurrentService ParseCurrentService(const std::string& xml);

// The status label's hint: the name, then "Now: HH:MM Title" and "Next: HH:MM Title" (local
// time) for the programmes the guide knows.
std::string CurrentServiceHint(const TCurrentService& service);

// The stream URL of a "/web/stream.m3u" answer: its first line that starts with "http://",
// trimmed; empty when there is none.
std::string StreamUrlOfPlaylist(const std::string& m3u);

// The stream URL as the playlist carries it: "root:" + password + "@" after "http://", unless
// the URL names a user already.
std::string StreamUrlWithCredentials(const std::string& streamUrl, const std::string& password);

// The stream URL when the receiver gives none: port 8001 of the address's host.
std::string DefaultStreamUrl(const std::string& address, const std::string& reference);
