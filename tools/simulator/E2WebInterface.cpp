/*
 * Answers receiver web requests. Handle parses the head, passes it through the session cookie and
 * Basic authentication, and sends it by exact path to builders of XML, JSON, HTML or playlist
 * answers. It then adds the Server, Set-Cookie and Connection headers, and Serialize frames the
 * result for the client's HTTP version. fServeMutex makes whole requests run one at a time and so
 * also guards the session list. fConfigMutex guards the configuration and the zap callback, which
 * are copied out before use. The reference and guide helpers here feed getcurrent, getservices,
 * zap, the playlist and statusinfo alike.
 */
#include "tools/simulator/E2WebInterface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <thread>

#include "tools/simulator/E2Pages.h"

namespace sim {

namespace {

constexpr char kServer[] = "TwistedWeb/22.10.0";
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kRealm[] = "OpenWebif";
constexpr char kSessionCookie[] = "TWISTED_SESSION";
constexpr size_t kMaxSessions = 1000;
constexpr char kNotFoundBody[] =
    "<html><head><title>OpenWebif</title></head><body><h1>Error 404: Not found</h1><br>The "
    "requested page doesn't exist.</body></html>";
constexpr char kUnauthorizedBody[] =
    "\n<html>\n  <head><title>401 - Unauthorized</title></head>\n  <body>\n    "
    "<h1>Unauthorized</h1>\n    <p>401 Authentication required</p>\n  </body>\n</html>\n";

constexpr const char* kTitles[] = {"Tagesschau", "Weather", "Sports Report",   "Film: The Coast",
                                   "Documentary", "Quiz",   "Evening Magazine"};

// "%X" prints uppercase hex without leading zeros, so 255 gives "FF" and 16 gives "10". Sixteen
// bytes hold any 32-bit value.
std::string UpperHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Header lookup without regard to case, as the receiver's server does it.
const std::string* FindHeader(const THttpRequest& request, std::string_view name) {
  // Both sides are lowercased, and the first matching header wins.
  for (const auto& [key, value] : request.Headers) {
    if (Lower(key) == Lower(name))
      return &value;
  }
  return nullptr;
}

// Chunked keeps its default of true, so XML pages go chunked to HTTP/1.1 clients.
TE2Response Xml(std::string body) {
  TE2Response response;
  response.Headers = {{"Content-Type", "text/xml"}};
  response.Body = kXmlHead + body;
  return response;
}

TE2Response Json(std::string body) {
  TE2Response response;
  response.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
  // JSON answers are not chunked, so they always carry a Content-Length.
  response.Body = std::move(body);
  response.Chunked = false;
  return response;
}

TE2Response NotFound() {
  TE2Response response;
  response.Status = 404;
  response.Reason = "Not Found";
  response.Headers = {{"Content-Type", "text/html"}};
  response.Body = kNotFoundBody;
  return response;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The template filter escapes only & < >: quotes in references stay as they are.
std::string TemplateEscape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string Decimal(long long value) {
  return std::to_string(value);
}

// A PID as getcurrent prints it: decimal, "N/A" while not known.
std::string PidText(int pid) {
  // A negative PID means the PID is not known yet.
  return pid < 0 ? "N/A" : std::to_string(pid);
}

std::string SimpleXmlResult(bool state, const std::string& text) {
  // The text goes through TemplateEscape, so quotes in an echoed reference stay literal.
  return "<e2simplexmlresult>\n\t<e2state>" + std::string(state ? "True" : "False") +
         "</e2state>\n\t<e2statetext>" + TemplateEscape(text) + "</e2statetext>\n</e2simplexmlresult>\n";
}

// Builds one e2event block. An invalid event gives the title "N/A", the id "None", empty
// descriptions and zero times. Remaining time is clamped at zero: with start 3600, duration 1800
// and now 4000 it is 1400, and at now 5500 it is 0. The reference is inserted as given, without
// escaping.
std::string EventXml(const TE2Event& event, const std::string& reference,
                     const TService& service, long long now) {
  const bool valid = event.Valid;
  const std::string title = valid ? E2Escape(event.Title) : "N/A";
  const long long remaining = valid ? std::max(0LL, event.Start + event.Duration - now) : 0;
  return "\t\t<e2event>\n\t\t\t<e2eventservicereference>" + reference +
         "</e2eventservicereference>\n\t\t\t<e2eventservicename>" + E2Escape(service.Name) +
         "</e2eventservicename>\n\t\t\t<e2eventprovidername>" + E2Escape(service.Provider) +
         "</e2eventprovidername>\n\t\t\t<e2eventid>" + (valid ? Decimal(event.Id) : "None") +
         "</e2eventid>\n\t\t\t<e2eventname>" + title + "</e2eventname>\n\t\t\t<e2eventtitle>" +
         title + "</e2eventtitle>\n\t\t\t<e2eventdescription>" +
         (valid ? E2Escape(event.Description) : "") +
         "</e2eventdescription>\n\t\t\t<e2eventstart>" + Decimal(valid ? event.Start : 0) +
         "</e2eventstart>\n\t\t\t<e2eventduration>" + Decimal(valid ? event.Duration : 0) +
         "</e2eventduration>\n\t\t\t<e2eventremaining>" + Decimal(remaining) +
         "</e2eventremaining>\n\t\t\t<e2eventcurrenttime>" + Decimal(now) +
         "</e2eventcurrenttime>\n\t\t\t<e2eventdescriptionextended>" +
         (valid ? E2Escape(event.Description) : "") +
         "</e2eventdescriptionextended>\n\t\t\t<e2eventgenre id=\"" + (valid ? "32" : "0") +
         "\">" + (valid ? "News/Current affairs" : "") + "</e2eventgenre>\n\t\t</e2event>\n";
}

}  // namespace

// For a TV service with Sid 255, Tsid 16, Onid 1 and Namespace 0 this gives
// "1:0:1:FF:10:1:0:0:0:0:". The stream server, zap and playlist all match incoming references
// against this exact text after uppercasing them.
std::string E2Reference(const TService& service) {
  return "1:0:" + std::string(service.Radio ? "2" : "1") + ":" + UpperHex(service.Sid) + ":" +
         UpperHex(service.Tsid) + ":" + UpperHex(service.Onid) + ":" +
         UpperHex(service.Namespace) + ":0:0:0:";
}

std::string E2BouquetReference(const TBouquet& bouquet) {
  // A radio bouquet with Id 26 names "userbouquet.1A.radio". GetServices finds bouquets by exact
  // comparison with this string.
  return std::string("1:7:") + (bouquet.Radio ? "2" : "1") +
         ":0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet." + UpperHex(bouquet.Id) +
         (bouquet.Radio ? ".radio" : ".tv") + "\" ORDER BY bouquet";
}

std::string E2TvRoot() {
  // GetServices recognises the TV root only by exact comparison with this string.
  return "1:7:1:0:0:0:0:0:0:0:(type == 1) || (type == 17) || (type == 22) || (type == 25) || "
         "(type == 31) || (type == 134) || (type == 195) FROM BOUQUET \"bouquets.tv\" ORDER BY "
         "bouquet";
}

std::string E2RadioRoot() {
  return "1:7:2:0:0:0:0:0:0:0:(type == 2) || (type == 10) FROM BOUQUET \"bouquets.radio\" "
         "ORDER BY bouquet";
}

// Unlike TemplateEscape, this also escapes double and single quotes.
std::string E2Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::pair<TE2Event, TE2Event> E2NowNext(size_t serviceIndex, long long now) {
  // Services at indices 3, 7, 11 and so on get a pair of invalid events.
  if (serviceIndex % 4 == 3)
    return {};
  constexpr long long kSlot = 1800;
  // Slots are aligned to the half hour of the epoch. With now 4000, start is 3600 and the next
  // event starts at 5400.
  const long long start = now - now % kSlot;
  auto event = [&](long long slotStart) {
    TE2Event e;
    e.Valid = true;
    e.Start = slotStart;
    e.Duration = kSlot;
    const long long slot = slotStart / kSlot;
    // For service index 1 at slot 2 the id is 5102 and the title is kTitles[3]. Titles rotate by
    // slot and by service, so neighbouring services show different programmes.
    e.Id = 5000 + static_cast<long long>(serviceIndex) * 100 + slot % 100;
    e.Title = kTitles[static_cast<size_t>(slot + static_cast<long long>(serviceIndex)) %
                      std::size(kTitles)];
    e.Description = "Programme of the simulated guide";
    return e;
  };
  return {event(start), event(start + kSlot)};
}

TE2WebInterface::TE2WebInterface(TReceiverState& state, TE2Config config)
    : fState(state), fConfig(std::move(config)) {}

// A copy is returned, so callers read settings without holding fConfigMutex.
TE2Config TE2WebInterface::Config() const {
  std::lock_guard lock(fConfigMutex);
  return fConfig;
}

void TE2WebInterface::SetConfig(const TE2Config& config) {
  std::lock_guard lock(fConfigMutex);
  fConfig = config;
}

void TE2WebInterface::SetZapAllowed(TZapAllowed allowed) {
  std::lock_guard lock(fConfigMutex);
  // An empty function lets every zap through; see the check in Zap.
  fZapAllowed = std::move(allowed);
}

std::string TE2WebInterface::Serialize(const TE2Response& response, bool http11, bool headOnly) {
  // Chunked coding is used only for HTTP/1.1. HTTP/1.0 clients always get a Content-Length.
  const bool chunked = response.Chunked && http11;
  std::string out = std::string(http11 ? "HTTP/1.1 " : "HTTP/1.0 ") +
                    std::to_string(response.Status) + " " + response.Reason + "\r\n";
  for (const auto& [name, value] : response.Headers)
    out += name + ": " + value + "\r\n";
  if (chunked)
    out += "Transfer-Encoding: chunked\r\n";
  else
    out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
  out += "\r\n";
  // For headOnly the head still states the real Content-Length, but no body follows.
  if (headOnly)
    return out;
  if (!chunked)
    return out + response.Body;
  if (!response.Body.empty()) {
    char size[24];
    // The chunk size is in lowercase hex: a 26-byte body gives "1a". An empty body sends only the
    // terminating zero chunk.
    std::snprintf(size, sizeof size, "%zx", response.Body.size());
    out += std::string(size) + "\r\n" + response.Body + "\r\n";
  }
  return out + "0\r\n\r\n";
}

TE2Response TE2WebInterface::Handle(std::string_view head, bool& keepAlive) {
  // Held for the whole answer, including zap latency, so the session list needs no other lock.
  std::lock_guard serve(fServeMutex);
  THttpRequest request;
  keepAlive = false;
  // A head that fails to parse gets a plain 400, and keepAlive stays false, so the connection
  // closes.
  if (ParseRequestHead(head, request) != TRequestParse::Ok) {
    TE2Response bad;
    bad.Status = 400;
    bad.Reason = "Bad Request";
    bad.Headers = {{"Content-Type", "text/html"}};
    bad.Body = "<html><head><title>400 - Bad Request</title></head></html>";
    bad.Chunked = false;
    return bad;
  }
  const std::string* connection = FindHeader(request, "Connection");
  // Only HTTP/1.1 without "Connection: close" keeps the connection open. HTTP/1.0 always closes.
  keepAlive = request.Version == "HTTP/1.1" && !(connection && Lower(*connection) == "close");
  std::string newSession;
  TE2Response response;
  // The session step runs before the authentication decision, so a 401 can also carry a new
  // Set-Cookie.
  if (!Authorized(request, newSession)) {
    response.Status = 401;
    response.Reason = "Unauthorized";
    response.Headers = {{"WWW-Authenticate", std::string("Basic realm=\"") + kRealm + "\""},
                        {"Content-Type", "text/html; charset=utf-8"}};
    response.Body = kUnauthorizedBody;
    response.Chunked = false;
  } else {
    response = Dispatch(request);
  }
  // Server is inserted at the front and so is written before the handler's own headers.
  response.Headers.emplace(response.Headers.begin(), "Server", kServer);
  if (!newSession.empty())
    response.Headers.emplace_back("Set-Cookie",
                                  std::string(kSessionCookie) + "=" + newSession + "; Path=/");
  if (!keepAlive)
    response.Headers.emplace_back("Connection", "close");
  return response;
}

// Every request passes through the session: a client without the cookie gets a new one. With
// authentication on, a session that once logged in needs no credentials again.
bool TE2WebInterface::Authorized(const THttpRequest& request, std::string& newSession) {
  std::string session;
  // The session value runs from after "TWISTED_SESSION=" to the next ';' or to the end of the
  // header.
  if (const std::string* cookie = FindHeader(request, "Cookie")) {
    const std::string key = std::string(kSessionCookie) + "=";
    const size_t at = cookie->find(key);
    if (at != std::string::npos) {
      const size_t end = cookie->find(';', at);
      session = cookie->substr(at + key.size(),
                               end == std::string::npos ? std::string::npos : end - at - key.size());
    }
  }
  // Entries with a leading "?" are sessions that were issued but have not logged in. Entries
  // without it have passed Basic authentication.
  const bool known =
      !session.empty() &&
      std::find(fLoggedSessions.begin(), fLoggedSessions.end(), "?" + session) !=
          fLoggedSessions.end();
  const bool logged = !session.empty() && std::find(fLoggedSessions.begin(), fLoggedSessions.end(),
                                                    session) != fLoggedSessions.end();
  // An unknown or missing cookie gets a fresh id, made of the counter and the current time as
  // eight hex digits each.
  if (!known && !logged) {
    char id[48];
    std::snprintf(id, sizeof id, "%08x%08x", ++fSessionCounter,
                  static_cast<unsigned>(std::time(nullptr)));
    session = id;
    newSession = session;
    // Sessions expire on the box; the oldest go first here.
    if (fLoggedSessions.size() >= kMaxSessions)
      fLoggedSessions.erase(fLoggedSessions.begin());
    fLoggedSessions.push_back("?" + session);
  }
  const TE2Config config = Config();
  // With authentication off, every request passes, but it still gets a session.
  if (!config.Auth || logged)
    return true;
  const std::string* value = FindHeader(request, "Authorization");
  // The scheme must be exactly "Basic " with that case and a single space.
  if (!value || value->compare(0, 6, "Basic ") != 0)
    return false;
  const std::string credentials = DecodeBase64Lenient(std::string_view(*value).substr(6));
  const size_t colon = credentials.find(':');
  // An empty configured password rejects every login, even one that sends an empty password.
  if (colon == std::string::npos || config.Password.empty())
    return false;
  if (credentials.substr(0, colon) != "root" || credentials.substr(colon + 1) != config.Password)
    return false;
  // The plain id is stored, so later requests with this cookie skip the credential check.
  fLoggedSessions.push_back(session);
  return true;
}

TE2Response TE2WebInterface::Dispatch(const THttpRequest& request) {
  const auto args = ParseQuery(request.Query);
  // A missing parameter reads as an empty string.
  auto arg = [&](const char* name) -> std::string {
    const auto it = args.find(name);
    return it == args.end() ? std::string() : it->second;
  };
  const std::string& path = request.Path;
  // Paths compare exactly, so "/web/about/" or a different case falls through to NotFound.
  if (path == "/")
    return WebPage();
  if (path == "/web/about") {
    return Xml(
        "<e2abouts>\n\t<e2about>\n\t\t<e2enigmaversion>2024-10-01</e2enigmaversion>\n"
        "\t\t<e2imageversion>9.0</e2imageversion>\n\t\t<e2webifversion>OWIF 1.5.2"
        "</e2webifversion>\n\t\t<e2distroversion>simulated</e2distroversion>\n"
        "\t\t<e2model>simulated receiver</e2model>\n\t</e2about>\n</e2abouts>\n");
  }
  if (path == "/web/getcurrent")
    return GetCurrent();
  if (path == "/web/getservices")
    return GetServices(arg("sRef"));
  if (path == "/web/zap")
    return Zap(args, false);
  if (path == "/api/zap")
    return Zap(args, true);
  if (path == "/web/stream.m3u")
    return StreamPlaylist(request, args);
  if (path == "/api/statusinfo")
    return StatusInfo();
  return NotFound();
}

TE2Response TE2WebInterface::GetCurrent() {
  const long long now = static_cast<long long>(std::time(nullptr));
  const int index = fState.CurrentIndex();
  // With nothing playing, every field is empty or zero and the event list is empty.
  if (index < 0) {
    // Nothing plays: the except branch of the receiver's service information.
    return Xml(
        "<e2currentserviceinformation>\n\t<e2service>\n\t\t<e2servicereference>"
        "</e2servicereference>\n\t\t<e2servicename></e2servicename>\n\t\t<e2providername>"
        "</e2providername>\n\t\t<e2videowidth>0</e2videowidth>\n\t\t<e2videoheight>0"
        "</e2videoheight>\n\t\t<e2servicevideosize>0x0</e2servicevideosize>\n\t\t"
        "<e2iswidescreen>\n\t\t\t0\n\t\t</e2iswidescreen>\n\t\t<e2apid>0</e2apid>\n\t\t<e2vpid>0"
        "</e2vpid>\n\t\t<e2pcrpid>0</e2pcrpid>\n\t\t<e2pmtpid>0</e2pmtpid>\n\t\t<e2txtpid>N/A"
        "</e2txtpid>\n\t\t<e2tsid>0</e2tsid>\n\t\t<e2onid>0</e2onid>\n\t\t<e2sid>0</e2sid>\n\t"
        "</e2service>\n\t<e2eventlist>\n\t</e2eventlist>\n</e2currentserviceinformation>\n");
  }
  const TService& service = fState.Channels().Services[static_cast<size_t>(index)];
  const TServicePids pids = fState.CurrentPids();
  const std::string reference = E2Reference(service);
  // A known PMT marks the PIDs as parsed. Without it, the size and widescreen fields read as zero.
  const bool known = pids.Pmt >= 0;
  const auto [nowEvent, nextEvent] = E2NowNext(static_cast<size_t>(index), now);
  std::string xml = "<e2currentserviceinformation>\n\t<e2service>\n\t\t<e2servicereference>" +
                    reference + "</e2servicereference>\n\t\t<e2servicename>" +
                    E2Escape(E2Escape(service.Name)) + "</e2servicename>\n\t\t<e2providername>" +
                    E2Escape(service.Provider) + "</e2providername>\n";
  const bool video = known && pids.Video >= 0;
  xml += "\t\t<e2videowidth>" + std::string(video ? "720" : "0") +
         "</e2videowidth>\n\t\t<e2videoheight>" + std::string(video ? "576" : "0") +
         "</e2videoheight>\n\t\t<e2servicevideosize>" + std::string(video ? "720x576" : "0x0") +
         "</e2servicevideosize>\n\t\t<e2iswidescreen>\n\t\t\t" + std::string(video ? "1" : "0") +
         "\n\t\t</e2iswidescreen>\n";
  // Only the first audio PID is shown. An empty audio list prints "N/A".
  xml += "\t\t<e2apid>" + PidText(pids.Audio.empty() ? -1 : pids.Audio.front()) +
         "</e2apid>\n\t\t<e2vpid>" + PidText(pids.Video) + "</e2vpid>\n\t\t<e2pcrpid>" +
         PidText(pids.Pcr) + "</e2pcrpid>\n\t\t<e2pmtpid>" + PidText(pids.Pmt) +
         "</e2pmtpid>\n\t\t<e2txtpid>N/A</e2txtpid>\n\t\t<e2tsid>" + Decimal(service.Tsid) +
         "</e2tsid>\n\t\t<e2onid>" + Decimal(service.Onid) + "</e2onid>\n\t\t<e2sid>" +
         Decimal(service.Sid) + "</e2sid>\n\t</e2service>\n\t<e2eventlist>\n";
  // Both the now and the next event are always written, even when they are invalid placeholders.
  xml += EventXml(nowEvent, reference, service, now);
  xml += EventXml(nextEvent, reference, service, now);
  xml += "\t</e2eventlist>\n</e2currentserviceinformation>\n";
  return Xml(std::move(xml));
}

TE2Response TE2WebInterface::GetServices(const std::string& reference) {
  const TChannelList& channels = fState.Channels();
  std::string xml = "<e2servicelist>\n";
  auto entry = [&](const std::string& ref, const std::string& name) {
    xml += "\t<e2service>\n\t\t<e2servicereference>" + TemplateEscape(ref) +
           "</e2servicereference>\n\t\t<e2servicename>" + E2Escape(name) +
           "</e2servicename>\n\t</e2service>\n";
  };
  // An empty reference or the TV root lists the TV bouquets, and the radio root lists the radio
  // bouquets. Any other reference lists the services of the bouquet with exactly that reference.
  // An unknown one gives an empty list.
  const bool radioRoot = reference == E2RadioRoot();
  if (reference.empty() || reference == E2TvRoot() || radioRoot) {
    for (const TBouquet& bouquet : channels.Bouquets) {
      if (bouquet.Radio == radioRoot)
        entry(E2BouquetReference(bouquet), bouquet.Name);
    }
  } else {
    for (const TBouquet& bouquet : channels.Bouquets) {
      if (E2BouquetReference(bouquet) != reference)
        continue;
      for (const size_t index : bouquet.Services)
        entry(E2Reference(channels.Services[index]), channels.Services[index].Name);
    }
  }
  return Xml(xml + "</e2servicelist>\n");
}

TE2Response TE2WebInterface::Zap(const std::map<std::string, std::string>& args, bool json) {
  const auto it = args.find("sRef");
  std::string message;
  bool result = false;
  // A missing or empty sRef is the only case that gives result false.
  if (it == args.end()) {
    message = "Missing mandatory parameter 'sRef'";
  } else if (it->second.empty()) {
    message = "Mandatory parameter 'sRef' can't be empty";
  } else {
    result = true;
    message = "Active service is now '" + it->second + "'";
    const TE2Config config = Config();
    // The sleep runs while Handle holds fServeMutex, but not fConfigMutex.
    if (config.ZapLatency.count() > 0)
      std::this_thread::sleep_for(config.ZapLatency);
    // True for any reference; only a known service on a free tuner is really tuned.
    std::string upper = it->second;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const TChannelList& channels = fState.Channels();
    for (size_t i = 0; i < channels.Services.size(); ++i) {
      if (E2Reference(channels.Services[i]) != upper)
        continue;
      // The callback is copied out of fConfigMutex before it is called, so the stream server's own
      // lock is never taken while fConfigMutex is held.
      TZapAllowed allowed;
      {
        std::lock_guard lock(fConfigMutex);
        allowed = fZapAllowed;
      }
      if (!allowed || allowed(channels.Services[i]))
        fState.Zap(static_cast<int>(i));
      // Only the first matching service is considered. A refused zap still reports success.
      break;
    }
  }
  if (json)
    return Json("{\"result\": " + std::string(result ? "true" : "false") +
                ", \"message\": " + JsonString(message) + "}");
  return Xml(SimpleXmlResult(result, message));
}

TE2Response TE2WebInterface::StreamPlaylist(const THttpRequest& request,
                                            const std::map<std::string, std::string>& args) {
  const auto ref = args.find("ref");
  // A missing ref gives 404 rather than a simple XML result.
  if (ref == args.end())
    return NotFound();
  // The reference is unquoted twice.
  const std::string reference = PercentDecode(ref->second);
  std::string host = "127.0.0.1";
  if (const std::string* header = FindHeader(request, "Host")) {
    host = *header;
    // Only a port after the last ']' is cut: "[::1]:80" becomes "[::1]", while "[::1]" and "box"
    // stay as they are.
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos)
      host.resize(colon);
  }
  const TE2Config config = Config();
  std::string body = "#EXTM3U \n";
  // The legacy line joins the option with "--" instead of ":".
  body += config.LegacyPlaylist ? "#EXTVLCOPT--http-reconnect=true \n"
                                : "#EXTVLCOPT:http-reconnect=true \n";
  const auto name = args.find("name");
  if (name != args.end())
    body += "#EXTINF:-1," + name->second + "\n";
  // The program line appears only when the decoded reference matches a known service after
  // uppercasing.
  for (const TService& service : fState.Channels().Services) {
    std::string upper = reference;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (E2Reference(service) == upper) {
      body += "#EXTVLCOPT:program=" + std::to_string(service.Sid) + "\n";
      break;
    }
  }
  // The decoded reference goes into the URL without escaping, and the stream server decodes its
  // path again.
  body += "http://" + host + ":" + std::to_string(config.StreamPort) + "/" + reference + "\n";
  TE2Response response;
  response.Headers = {{"Content-Type", "application/x-mpegurl"}};
  response.Body = std::move(body);
  return response;
}

TE2Response TE2WebInterface::StatusInfo() {
  const long long now = static_cast<long long>(std::time(nullptr));
  const int index = fState.CurrentIndex();
  std::string json = "{\n \"volume\": 50,\n \"muted\": false,\n \"transcoding\": false,\n";
  // The service fields are present only while something plays. Volume, mute and the standby,
  // recording and streaming flags are fixed.
  if (index >= 0) {
    const TService& service = fState.Channels().Services[static_cast<size_t>(index)];
    const TE2Event event = E2NowNext(static_cast<size_t>(index), now).first;
    // The title is HTML-escaped before it is JSON-quoted, and a service without a guide shows
    // "N/A".
    json += " \"currservice_name\": " + JsonString(event.Valid ? E2Escape(event.Title) : "N/A") +
            ",\n \"currservice_station\": " + JsonString(E2Escape(service.Name)) +
            ",\n \"currservice_serviceref\": " + JsonString(E2Reference(service)) + ",\n";
  }
  json += " \"inStandby\": \"false\",\n \"isRecording\": \"false\",\n \"isStreaming\": \"false\"\n}";
  return Json(std::move(json));
}

TE2Response TE2WebInterface::WebPage() {
  TE2Response response;
  response.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
  // The page is rebuilt from the current receiver state on every request.
  response.Body = E2IndexPage(fState);
  return response;
}

}  // namespace sim
