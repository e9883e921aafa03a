/*
 * Answers the emulated receiver's HTTP interface. Handle parses the request head, sends GET
 * requests through Dispatch's fixed route table, and falls back to built-in static files; any
 * other method gets 405. Each route has an authentication policy that is checked before its
 * handler runs. Handlers read and change the shared TReceiverState. The configuration and the
 * reject-password flag are guarded by fMutex and read as copies.
 */
#include "tools/simulator/WebInterface.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "tools/simulator/WebPages.h"

namespace sim {

namespace {

// Sent with pages whose content follows the receiver state, so clients fetch them again.
constexpr const char* kNoCache = "no-cache,no-store,must-revalidate,max-age=1";
constexpr const char* kHtmlUtf8 = "text/html; charset=utf-8";

// Any status not listed gets an empty reason phrase.
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not found";
    case 405:
      return "Method not allowed";
    default:
      return "";
  }
}

// A null contentType leaves the Content-Type header out, as the plain-text answers of
// currentService and zapto need.
THttpResponse Page(std::string body, const char* contentType) {
  THttpResponse response;
  response.Body = std::move(body);
  if (contentType != nullptr) {
    response.Headers["Content-Type"] = contentType;
  }
  return response;
}

THttpResponse NoContent() {
  THttpResponse response;
  response.Status = 204;
  response.Reason = ReasonPhrase(204);
  return response;
}

// The receiver reads numbers with atoi: leading digits count, anything else is 0. Values are
// clamped to the int range instead of overflowing.
int ToInt(const std::string& text) {
  // strtoll skips leading blanks, takes a sign and stops at the first non-digit: "12abc" gives 12,
  // "abc" gives 0, and "99999999999" is clamped to INT_MAX.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Lower-case hex padded to four digits: 255 gives "00ff" and 256 gives "0100".
std::string Pid04(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(pid));
  return text;
}

// The loop always runs over all of `a`, whatever the content. A length mismatch sets the
// difference at the start, and bytes of `a` past the end of `b` are compared with 0.
bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  }
  return difference == 0;
}

}  // namespace

TWebInterface::TWebInterface(TReceiverState& state, TWebConfig config)
    : fState(state), fConfig(std::move(config)) {}

// Returns a copy under the lock, so the caller can read several fields of one snapshot without
// holding fMutex.
TWebConfig TWebInterface::Config() const {
  std::lock_guard lock(fMutex);
  return fConfig;
}

void TWebInterface::SetConfig(const TWebConfig& config) {
  std::lock_guard lock(fMutex);
  fConfig = config;
}

// While this is set, Authorized refuses every credential, so each route that needs authentication
// answers 401.
void TWebInterface::SetRejectPassword(bool reject) {
  std::lock_guard lock(fMutex);
  fRejectPassword = reject;
}

// Example: 404 gives the body "Error 404: Not found" with Connection: close. For 401,
// WWW-Authenticate makes clients ask for Basic credentials.
THttpResponse TWebInterface::ErrorAnswer(int status) {
  THttpResponse response;
  response.Status = status;
  response.Reason = ReasonPhrase(status);
  response.Headers["Connection"] = "close";
  response.Headers["Content-Type"] = "text/html";
  if (status == 401) {
    response.Headers["WWW-Authenticate"] = "Basic realm=\"dreambox\"";
  }
  const std::string code = std::to_string(status);
  response.Body = "<html><head><title>Error " + code + "</title></head><body><h1>Error " + code +
                  ": " + response.Reason + "</h1></body></html>\n";
  return response;
}

bool TWebInterface::Authorized(const THttpRequest& request) const {
  // The header name is matched exactly, as on the box; the scheme must be "Basic ".
  const std::string* value = request.Header("Authorization");
  // On a value shorter than six characters, compare checks the whole value and fails, so the
  // request is refused.
  if (value == nullptr || value->compare(0, 6, "Basic ") != 0) {
    return false;
  }
  const std::string credentials = DecodeBase64Lenient(std::string_view(*value).substr(6));
  // The split is at the first colon, so "root:a:b" gives the user "root" and the password "a:b".
  const size_t colon = credentials.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  std::lock_guard lock(fMutex);
  if (fRejectPassword) {
    return false;
  }
  // The user must be exactly "root"; a prefix such as "ro" does not match.
  const bool userOk = credentials.compare(0, colon, "root") == 0;
  const bool passwordOk =
      ConstantTimeEqual(std::string_view(credentials).substr(colon + 1), fConfig.Password);
  return userOk && passwordOk;
}

std::string TWebInterface::PlaylistUrl() const {
  const TWebConfig config = Config();
  const TServicePids pids = fState.CurrentPids();
  std::string url = "http://" + config.AdvertisedHost + ":" + std::to_string(config.StreamPort) +
                    "/0," + Pid04(pids.Pmt) + "," + Pid04(pids.Video);
  for (const int audio : pids.Audio) {
    url += "," + Pid04(audio);
  }
  const int selectedAudio = pids.Audio.empty() ? -1 : pids.Audio.front();
  if (pids.Pcr != pids.Video && pids.Pcr != selectedAudio) {
    url += "," + Pid04(pids.Pcr);
  }
  return url;
}

// Starts from the stored position. An out-of-range mode or submode falls back to TV bouquets. A
// change of mode resets the bouquet to 0 and the channel to -1 before curBouquet and curChannel
// are read, so values given in the same request win. The position is stored before any zap.
THttpResponse TWebInterface::ZapPageAnswer(const THttpRequest& request) {
  const auto query = ParseQuery(request.Query);
  const TZapPosition previous = fState.Position();
  TZapPosition next = previous;
  if (auto it = query.find("zapmode"); it != query.end()) {
    next.Mode = ToInt(it->second);
  }
  if (auto it = query.find("zapsubmode"); it != query.end()) {
    next.SubMode = ToInt(it->second);
  }
  if (next.Mode < kZapTv || next.Mode > kZapStream || next.SubMode < kSubName ||
      next.SubMode > kSubAll) {
    next.Mode = kZapTv;
    next.SubMode = kSubBouquets;
  }
  if (next.Mode != previous.Mode || next.SubMode != previous.SubMode) {
    next.Bouquet = 0;
    next.Channel = -1;
  }
  if (auto it = query.find("curBouquet"); it != query.end()) {
    next.Bouquet = ToInt(it->second);
  }
  if (auto it = query.find("curChannel"); it != query.end()) {
    next.Channel = ToInt(it->second);
  }
  fState.SetPosition(next);
  // Only a successful zap changes the answer: in root mode it is 204, otherwise the page is built
  // with its flag set.
  if (auto it = query.find("path"); it != query.end() && fState.ZapToReference(it->second)) {
    if (next.Mode == kZapRoot) {
      return NoContent();
    }
    return Page(ZapPage(fState, next, true), kHtmlUtf8);
  }
  return Page(ZapPage(fState, next, false), kHtmlUtf8);
}

// Unlike ZapPageAnswer, this leaves mode and submode untouched and ignores the result of the zap.
THttpResponse TWebInterface::ZapToAnswer(const THttpRequest& request) {
  const auto query = ParseQuery(request.Query);
  TZapPosition position = fState.Position();
  if (auto it = query.find("curBouquet"); it != query.end()) {
    position.Bouquet = ToInt(it->second);
  }
  if (auto it = query.find("curChannel"); it != query.end()) {
    position.Channel = ToInt(it->second);
  }
  fState.SetPosition(position);
  // A missing path, an unknown reference or a bouquet: nothing happens, the answer is the same.
  if (auto it = query.find("path"); it != query.end()) {
    fState.ZapToReference(it->second);
  }
  return NoContent();
}

// Matches the exact path, without the query. Returns false for unlisted paths, so Handle moves on
// to the static files.
bool TWebInterface::Dispatch(const THttpRequest& request, THttpResponse& response) {
  struct TRoute {
    const char* Path;
    TAuth Auth;
  };
  static const TRoute kRoutes[] = {
      {"/", TAuth::Lock},
      {"/body", TAuth::Lock},
      {"/leftnavi", TAuth::Lock},
      {"/data", TAuth::Lock},
      {"/cgi-bin/zapTo", TAuth::Lock},
      {"/channels/getcurrent", TAuth::Lock},
      {"/video.m3u", TAuth::Lock},
      {"/cgi-bin/currentService", TAuth::Lock},
      {"/cgi-bin/setStreamingServiceRef", TAuth::Lock},
      {"/getMultiEPG", TAuth::Lock},
      {"/cgi-bin/status", TAuth::Always},
      {"/control/zapto", TAuth::Never},
  };
  const TRoute* route = nullptr;
  for (const auto& candidate : kRoutes) {
    if (request.Path == candidate.Path) {
      route = &candidate;
      break;
    }
  }
  if (route == nullptr) {
    return false;
  }
  // Always asks for credentials on every request, Lock asks only while LockWebIf is set, and Never
  // never asks.
  const bool mustAuth =
      route->Auth == TAuth::Always || (route->Auth == TAuth::Lock && Config().LockWebIf);
  if (mustAuth && !Authorized(request)) {
    response = ErrorAnswer(401);  // before the handler: no side effect
    return true;
  }

  const std::string path = request.Path;
  const auto query = ParseQuery(request.Query);
  if (path == "/") {
    if (auto it = query.find("screenWidth"); it != query.end()) {
      fState.SetScreenWidth(ToInt(it->second));
      response = Page(IndexPage(), kHtmlUtf8);
    } else {
      response = Page(IndexRedirectPage(), kHtmlUtf8);
    }
  } else if (path == "/body") {
    response = ZapPageAnswer(request);
  } else if (path == "/leftnavi") {
    response = Page(LeftNaviPage(), kHtmlUtf8);
  } else if (path == "/data") {
    response = Page(DataPage(fState, PlaylistUrl(), Config().AdvertisedHost, Config().LockWebIf),
                    kHtmlUtf8);
    response.Headers["Cache-Control"] = kNoCache;
  } else if (path == "/cgi-bin/zapTo") {
    response = ZapToAnswer(request);
  } else if (path == "/channels/getcurrent") {
    const std::optional<TService> service = fState.Current();
    response = Page(service ? service->Name : "-1", "text/plain; charset=utf-8");
    response.Headers["Cache-Control"] = kNoCache;
  } else if (path == "/video.m3u") {
    // The streams are killed before the URL is built, so a client that reloads the playlist drops
    // its old connection.
    fState.KillStreams();  // every playlist request ends the open streams
    response = Page(PlaylistUrl(), "video/mpegfile");
    response.Headers["Cache-Control"] = kNoCache;
  } else if (path == "/cgi-bin/currentService") {
    const std::optional<TService> service = fState.Current();
    response = Page(service ? service->Reference() : "E:no service running", nullptr);
  } else if (path == "/cgi-bin/setStreamingServiceRef") {
    response = NoContent();
  } else if (path == "/getMultiEPG") {
    const auto ref = query.find("ref");
    response = Page(MultiEpgPage(fState, ref == query.end() ? "" : ref->second), kHtmlUtf8);
  } else if (path == "/cgi-bin/status") {
    response = Page(StatusPage(fState), kHtmlUtf8);
    response.Headers["Cache-Control"] = kNoCache;
  } else if (path == "/control/zapto") {
    // Example answer: "255\n256\n"; -1 stands in the second line when the service has no audio.
    if (query.count("getpids") != 0) {
      const TServicePids pids = fState.CurrentPids();
      response = Page(std::to_string(pids.Video) + "\n" +
                          std::to_string(pids.Audio.empty() ? -1 : pids.Audio.front()) + "\n",
                      nullptr);
    } else {
      response = Page("ok\n", nullptr);
    }
  }
  // Dynamic pages always carry their length and close the connection.
  response.Headers["Connection"] = "close";
  // These overwrite any Connection or Content-Length set by a handler; a 204 answer gets "0".
  response.Headers["Content-Length"] = std::to_string(response.Body.size());
  return true;
}

// statusVersion tells the caller which version to answer with: the request's own, or HTTP/1.0 when
// the head cannot be parsed.
THttpResponse TWebInterface::Handle(std::string_view head, std::string& statusVersion) {
  THttpRequest request;
  if (ParseRequestHead(head, request) != TRequestParse::Ok) {
    statusVersion = "HTTP/1.0";
    return ErrorAnswer(400);
  }
  statusVersion = request.Version;
  THttpResponse response;
  if (request.Method == "GET" && Dispatch(request, response)) {
    return response;
  }
  // The file resolver: GET of static files only.
  if (request.Method != "GET") {
    response = ErrorAnswer(405);
    // A HEAD request gets the 405 headers without a body.
    response.SendBody = request.Method != "HEAD";
    return response;
  }
  const std::string& path = request.Path;
  // The prefix test matches "/root" and "/root/x" but not "/rootx".
  const bool protectedTree = path == "/root" || path.rfind("/root/", 0) == 0 || path == "/config" ||
                             path.rfind("/config/", 0) == 0;
  if (protectedTree && !Authorized(request)) {
    return ErrorAnswer(401);
  }
  // Paths in the protected trees are never served as static files, so even with valid credentials
  // they end in 404.
  if (const TStaticFile* file = FindStaticFile(path); file != nullptr && !protectedTree) {
    response.Body = std::string(file->Body);
    response.Headers["Connection"] = "close";
    response.Headers["Content-Length"] = std::to_string(response.Body.size());
    response.Headers["Content-Type"] = std::string(file->ContentType);
    return response;
  }
  return ErrorAnswer(404);
}

}  // namespace sim
