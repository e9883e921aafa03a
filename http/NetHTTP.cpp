#include "http/NetHTTP.h"

#include <algorithm>
#include <limits>

#include "framework/Exceptions.h"
#include "http/NetExceptions.h"
#include "http/NetWaitIndicator.h"

namespace {

// A stream that counts what is written to it and keeps nothing: bodies that are read only to
// be thrown away never take memory.
class TNullStream : public TStream {
 public:
  std::int64_t Read(void*, std::int64_t) override { return 0; }
  std::int64_t Write(const void*, std::int64_t count) override {
    fPosition += count;
    fSize = std::max(fSize, fPosition);
    return count;
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    std::int64_t target = offset;
    if (origin == soCurrent)
      target += fPosition;
    if (origin == soEnd)
      target += fSize;
    fPosition = std::max<std::int64_t>(target, 0);
    return fPosition;
  }
  std::int64_t Size() override { return fSize; }
  void SetSize(std::int64_t size) override {
    fSize = std::max<std::int64_t>(size, 0);
    fPosition = std::min(fPosition, fSize);
  }

 private:
  std::int64_t fPosition = 0;
  std::int64_t fSize = 0;
};


// The hexadecimal chunk size at the start of a chunk-size line; its extensions (RFC 9112
// section 7.1.1, after ";") and blanks are not part of it. False when it is not a number.
bool ParseChunkSize(const std::string& line, std::int64_t& size) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ' ' && line[end] != '\t')
    ++end;
  if (end == 0)
    return false;
  std::int64_t result = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = line[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    if (result > (std::numeric_limits<std::int64_t>::max() - digit) / 16)
      return false;
    result = result * 16 + digit;
  }
  size = result;
  return true;
}

std::string DecimalText(std::int64_t value) {
  return std::to_string(value);
}

std::string DateHeaderText(TDateTime local) {
  return FormatInternetDate(DateTimeToUnix(LocalToGMT(local)));
}

bool IsStandardPort(const std::string& port) {
  if (port.empty())
    return true;
  std::int64_t value = 0;
  if (!NetParseDecimal(port, value))
    return true;
  return value == 0 || value == 80 || value == 443;
}

}  // namespace

TNetHTTPRequest::TNetHTTPRequest() = default;
TNetHTTPRequest::~TNetHTTPRequest() = default;

void TNetHTTPRequest::SetHeaders() {
  RawHeaders.Clear();
  RawHeaders.SetValues("Connection", Connection);
  RawHeaders.SetValues("Content-Version", ContentVersion);
  RawHeaders.SetValues("Content-Encoding", ContentEncoding);
  RawHeaders.SetValues("Content-Language", ContentLanguage);
  RawHeaders.SetValues("Content-Type", ContentType);
  if (ContentLength >= 0)
    RawHeaders.SetValues("Content-Length", DecimalText(ContentLength));
  RawHeaders.SetValues("Cache-control", CacheControl);
  if (Date > 0)
    RawHeaders.SetValues("Date", DateHeaderText(Date));
  if (Expires > 0)
    RawHeaders.SetValues("Expires", DateHeaderText(Expires));
  RawHeaders.SetValues("Pragma", Pragma);
  for (const std::string& line : CustomHeaders.Lines())
    RawHeaders.Add(line);
  RawHeaders.SetValues("Proxy-Connection", ProxyConnection);
  RawHeaders.SetValues("Host", Host);
  RawHeaders.SetValues("Accept", Accept);
  RawHeaders.SetValues("Accept-Charset", AcceptCharSet);
  RawHeaders.SetValues("Accept-Encoding", AcceptEncoding);
  RawHeaders.SetValues("Accept-Language", AcceptLanguage);
  RawHeaders.SetValues("From", From);
  RawHeaders.SetValues("Referer", Referer);
  RawHeaders.SetValues("User-Agent", UserAgent);
  if (LastModified > 0)
    RawHeaders.SetValues("If-Modified-Since", DateHeaderText(LastModified));
  if (ContentRangeStart != 0 || ContentRangeEnd != 0) {
    std::string range = "bytes=" + DecimalText(ContentRangeStart) + "-";
    if (ContentRangeEnd != 0)
      range += DecimalText(ContentRangeEnd);
    RawHeaders.SetValues("Range", range);
  }
  if (Authentication) {
    RawHeaders.SetValues("Authorization", Authentication->Authentication());
  } else if (BasicAuthentication) {
    // The object keeps these credentials until a 401 answer refreshes them.
    Authentication = std::make_unique<TNetBasicAuthentication>();
    Authentication->Username = Username;
    Authentication->Password = Password;
    RawHeaders.SetValues("Authorization", Authentication->Authentication());
  }
}

int TNetHTTPResponse::CodeOfStatusLine(const std::string& statusLine) {
  const std::size_t blank = statusLine.find(' ');
  if (blank == std::string::npos)
    return -1;
  std::string rest = statusLine.substr(blank + 1);
  rest = rest.substr(0, rest.find(' '));
  std::int64_t code = 0;
  if (!NetParseDecimal(NetTrim(rest), code) || code < std::numeric_limits<int>::min() ||
      code > std::numeric_limits<int>::max()) {
    return -1;
  }
  return static_cast<int>(code);
}

void TNetHTTPResponse::ProcessHeaders() {
  Location = RawHeaders.Values("Location");
  Server = RawHeaders.Values("Server");
  ProxyConnection = RawHeaders.Values("Proxy-Connection");
  Connection = RawHeaders.Values("Connection");
  ContentVersion = RawHeaders.Values("Content-Version");
  ContentEncoding = RawHeaders.Values("Content-Encoding");
  ContentLanguage = RawHeaders.Values("Content-Language");
  ContentType = RawHeaders.Values("Content-Type");
  Pragma = RawHeaders.Values("Pragma");
  TransferEncoding = RawHeaders.Values("Transfer-Encoding");

  // Several "Content-Length" lines, or a list in one, frame the body only when every value is
  // the same (RFC 9112 section 6.3).
  ContentLength = -1;
  ContentLengthInvalid = false;
  bool first = true;
  for (const std::string& line : RawHeaders.AllValues("Content-Length")) {
    std::size_t start = 0;
    do {
      std::size_t comma = line.find(',', start);
      if (comma == std::string::npos)
        comma = line.size();
      std::int64_t length = 0;
      if (!NetParseDecimal(NetTrim(line.substr(start, comma - start)), length)) {
        ContentLengthInvalid = true;
      } else if (first) {
        ContentLength = length;
      } else if (length != ContentLength) {
        ContentLengthInvalid = true;
      }
      first = false;
      start = comma + 1;
    } while (start <= line.size());
  }
  if (ContentLength < 0 && !first)
    ContentLengthInvalid = true;
  if (ContentLengthInvalid && ContentLength >= 0)
    ContentLength = -1;

  std::int64_t unixSeconds = 0;
  Date = ParseInternetDate(RawHeaders.Values("Date"), unixSeconds)
             ? GMTToLocal(UnixToDateTime(unixSeconds))
             : 0;
  LastModified = ParseInternetDate(RawHeaders.Values("Last-Modified"), unixSeconds)
                     ? GMTToLocal(UnixToDateTime(unixSeconds))
                     : 0;
  const std::string expires = RawHeaders.Values("Expires");
  std::int64_t seconds = 0;
  if (NetParseDecimal(expires, seconds)) {
    Expires = NetNow() + static_cast<double>(seconds) / 86400.0;
  } else if (ParseInternetDate(expires, unixSeconds)) {
    Expires = GMTToLocal(UnixToDateTime(unixSeconds));
  } else {
    Expires = 0;
  }

  ContentRangeStart = 0;
  ContentRangeEnd = 0;
  const std::string range = RawHeaders.Values("Content-Range");
  if (range.compare(0, 6, "bytes ") == 0) {
    const std::string rangeText = range.substr(6);
    const std::size_t dash = rangeText.find('-');
    const std::size_t slash = rangeText.find('/');
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (dash != std::string::npos && NetParseDecimal(NetTrim(rangeText.substr(0, dash)), start)) {
      ContentRangeStart = start;
      const std::string last =
          rangeText.substr(dash + 1, slash == std::string::npos ? std::string::npos : slash - dash - 1);
      if (NetParseDecimal(NetTrim(last), end))
        ContentRangeEnd = end;
    }
  }
  WWWAuthenticate = RawHeaders.AllValues("WWW-Authenticate");
  ProxyAuthenticate = RawHeaders.AllValues("Proxy-Authenticate");
}

TNetCustomHTTP::TNetCustomHTTP() {
  Port = 80;
}

TNetCustomHTTP::~TNetCustomHTTP() = default;

void TNetCustomHTTP::Get(const std::string& url, TStream& stream) {
  DoRequest("GET", url, nullptr, &stream);
}

std::string TNetCustomHTTP::Get(const std::string& url) {
  TMemoryStream stream;
  Get(url, stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()),
                     static_cast<std::size_t>(stream.DataSize()));
}

bool TNetCustomHTTP::KeepAlive() {
  if (!Connected() || fFramingLost)
    return false;
  const std::string connection = NetTrim(fResponse.Connection);
  const std::string proxyConnection = NetTrim(fResponse.ProxyConnection);
  if (ProtocolVersion == pv1_1) {
    return !NetSameText(connection, "CLOSE") && !NetSameText(proxyConnection, "CLOSE");
  }
  return NetSameText(connection, "KEEP-ALIVE") || NetSameText(proxyConnection, "KEEP-ALIVE");
}

void TNetCustomHTTP::DoRequest(const std::string& method, const std::string& url, TStream* source,
                               TStream* response) {
  const TNetWaitIndicator waiting;
  // Requests of this client that run now, innermost first: a handler that runs inside a
  // request's wait may start another one on this same client.
  TActiveRequest self{fActiveRequest};
  if (fActiveRequest != nullptr) {
    // The newer request takes the client over. The connection is in the middle of the waiting
    // request's answer, which would also be older than this one's: it is closed, and every
    // request waiting around this one ends without a result when its wait resumes.
    for (TActiveRequest* outer = fActiveRequest; outer != nullptr; outer = outer->Outer)
      outer->Superseded = true;
    Disconnect();
    fFramingLost = false;
  }
  fActiveRequest = &self;
  struct TLeave {
    TNetCustomHTTP& http;
    TActiveRequest& request;
    ~TLeave() { http.fActiveRequest = request.Outer; }
  } leave{*this, self};

  const std::int64_t start = response->Position();
  fAuthRetries = 0;
  fAuthProxyRetries = 0;
  fRedirectCount = 0;
  fRequest.URL = url;
  fRequest.Method = method;
  fRequest.Source = source;
  fResponse.ContentStream = response;

  auto finish = [this] {
    bool keep = false;
    try {
      keep = KeepAlive();
    } catch (const Exception&) {
    }
    if (!keep)
      Disconnect();
    fFramingLost = false;
    WithholdCredentials(false);
    fOriginHost.clear();
    fOriginPort.clear();
  };

  try {
    for (bool running = true; running;) {
      ++fRedirectCount;
      PrepareRequest();
      ConnectToHost();
      SendHead();
      RetrieveHeaders();
      bool fromRedirect = false;
      switch (ProcessResponse(fromRedirect)) {
        case TOutcome::Done:
          running = false;
          break;
        case TOutcome::Repeat:
          response->SetPosition(start);
          response->SetSize(start);
          // Only a new target starts its authorization afresh; a repeated 401 keeps counting,
          // so that a server that always asks cannot keep the client looping.
          if (fromRedirect) {
            fAuthRetries = 0;
            fAuthProxyRetries = 0;
          }
          break;
        case TOutcome::AuthRetry:
          --fRedirectCount;
          fRequest.URL = url;
          break;
        case TOutcome::Undefined:
          throw ENetException(kTextUndefinedSituation);
      }
    }
  } catch (const ENetRequestAbandoned&) {
    // The answer was not read to its end: the connection cannot carry another one.
    if (!self.Superseded) {
      fFramingLost = true;
      finish();
    }
    throw;
  } catch (const ENetHTTPProtocolException&) {
    // Whatever ended a superseded request, its connection and response are the newer one's.
    if (self.Superseded)
      throw ENetRequestSuperseded(kTextRequestSuperseded);
    // Raised after the answer's body was read: the connection is as good as the answer's framing.
    finish();
    throw;
  } catch (...) {
    if (self.Superseded)
      throw ENetRequestSuperseded(kTextRequestSuperseded);
    // Any other error can leave an answer unread or half read (an over-long line, a time-out, a
    // body over the limit): what follows on the connection is no longer known to be an answer.
    fFramingLost = true;
    finish();
    throw;
  }
  // A newer request ran inside a work or status event after this one had its answer: this
  // answer is the older one, and the connection is the newer request's.
  if (self.Superseded)
    throw ENetRequestSuperseded(kTextRequestSuperseded);
  finish();
  fRedirectCount = 0;
}

void TNetCustomHTTP::AfterAntiFreeze() {
  if (fActiveRequest != nullptr && fActiveRequest->Superseded)
    throw ENetRequestSuperseded(kTextRequestSuperseded);
}

void TNetCustomHTTP::PrepareRequest() {
  const TNetURI uri(fRequest.URL);
  fURL.Path = TNetURI::MergePaths(fURL.Path, uri.Path);
  fURL.Document = uri.Document;
  fURL.Params = uri.Params;
  if (!uri.Host.empty())
    fURL.Host = uri.Host;
  fURL.Protocol = uri.Protocol.empty() ? std::string("http") : uri.Protocol;

  if (!uri.Port.empty()) {
    fURL.Port = uri.Port;
  } else if (IsStandardPort(fURL.Port)) {
    if (NetSameText(fURL.Protocol, "http")) {
      fURL.Port = "80";
    } else if (NetSameText(fURL.Protocol, "https")) {
      fURL.Port = "443";
    } else {
      throw ENetUnknownProtocol("");
    }
  }
  if (fOriginHost.empty() && fOriginPort.empty()) {
    fOriginHost = fURL.Host;
    fOriginPort = fURL.Port;
  }
  WithholdCredentials(!NetSameText(fURL.Host, fOriginHost) || fURL.Port != fOriginPort);
  // Credentials written into the URL are meant for the host it names.
  if (!uri.Username.empty()) {
    fRequest.Username = uri.Username;
    fRequest.Password = uri.Password;
  }
  fURL.Username = fRequest.Username;
  fURL.Password = fRequest.Password;
  fRequest.URL = fURL.Path + fURL.Document + fURL.Params;
  if (fRequest.Method == "GET" || fRequest.Method == "HEAD")
    fRequest.ContentLength = -1;
  fRequest.Host = fURL.Port == "80" ? fURL.Host : fURL.Host + ":" + fURL.Port;
}

void TNetCustomHTTP::ConnectToHost() {
  std::int64_t port = 0;
  if (!NetParseDecimal(fURL.Port, port) || port < 0 || port > 65535) {
    // The text is not repeated: when a password holds "/" or "@", what is taken for the port is
    // a piece of the password, and an error text is shown to whoever looks at the screen.
    throw EConvertError("The port of the URL is not a valid integer value");
  }
  if (!NetSameText(fURL.Host, Host) || port != Port) {
    if (Connected())
      Disconnect();
    Host = fURL.Host;
    Port = static_cast<int>(port);
  }
  if (NetSameText(fURL.Protocol, "https")) {
    throw ENetIOHandlerPropInvalid(kTextIOHandlerPropInvalid);
  }
  if (!KeepAlive())
    Disconnect();
  PollForClose();
  if (!Connected())
    Connect(ReadTimeout);
}

void TNetCustomHTTP::WithholdCredentials(bool withhold) {
  if (withhold == fWithheld.Active)
    return;
  if (withhold) {
    fWithheld.BasicAuthentication = fRequest.BasicAuthentication;
    fWithheld.Username = std::move(fRequest.Username);
    fWithheld.Password = std::move(fRequest.Password);
    fWithheld.Authentication = std::move(fRequest.Authentication);
    fRequest.BasicAuthentication = false;
    fRequest.Username.clear();
    fRequest.Password.clear();
  } else {
    fRequest.BasicAuthentication = fWithheld.BasicAuthentication;
    fRequest.Username = std::move(fWithheld.Username);
    fRequest.Password = std::move(fWithheld.Password);
    fRequest.Authentication = std::move(fWithheld.Authentication);
    fWithheld.Username.clear();
    fWithheld.Password.clear();
  }
  fWithheld.Active = withhold;
}

void TNetCustomHTTP::SendHead() {
  if (ProtocolVersion == pv1_0 && fRequest.Connection.empty())
    fRequest.Connection = "keep-alive";
  fRequest.SetHeaders();
  if (AllowCookies && fCookieManager) {
    const std::string cookies = fCookieManager->GenerateCookieList(fURL.Host, fURL.Path);
    if (!cookies.empty())
      fRequest.RawHeaders.SetValues("Cookie", cookies);
  }
  OpenWriteBuffer();
  try {
    WriteLn(fRequest.Method + " " + fRequest.URL + " HTTP/" +
            (ProtocolVersion == pv1_0 ? "1.0" : "1.1"));
    for (const std::string& line : fRequest.RawHeaders.Lines()) {
      if (!line.empty())
        WriteLn(line);
    }
    WriteLn();
    CloseWriteBuffer();
  } catch (...) {
    CancelWriteBuffer();
    throw;
  }
}

void TNetCustomHTTP::RetrieveHeaders() {
  do {
    fResponse.ResponseText = ReadLn();
    fResponse.ResponseCode = TNetHTTPResponse::CodeOfStatusLine(fResponse.ResponseText);
    fResponse.RawHeaders.Clear();
    std::size_t total = fResponse.ResponseText.size();
    try {
      for (;;) {
        const std::string line = ReadLn();
        if (line.empty())
          break;
        total += line.size() + 2;
        if (total > MaxHeaderBytes) {
          fFramingLost = true;
          throw ENetException("Header too large.");
        }
        fResponse.RawHeaders.Add(line);
      }
    } catch (const ENetConnClosedGracefully&) {
      Disconnect();
    } catch (const ENetNotConnected&) {
      // The server closed in the middle of a line: that line is incomplete and dropped.
      Disconnect();
    }
    fResponse.ProcessHeaders();
    if (fResponse.ContentLengthInvalid) {
      // The answer is read as its length says (no body for a bad one), but whatever follows it
      // on this connection could be a smuggled answer: the connection is closed after it.
      fFramingLost = true;
    }
    if (AllowCookies) {
      if (!fCookieManager)
        fCookieManager = std::make_unique<TNetCookieManager>();
      for (const std::string& value : fResponse.RawHeaders.AllValues("Set-cookie")) {
        fCookieManager->AddCookie(value, fURL.Host);
      }
      for (const std::string& value : fResponse.RawHeaders.AllValues("Set-cookie2")) {
        fCookieManager->AddCookie2(value, fURL.Host);
      }
    }
  } while (fResponse.ResponseCode == 100);
}

TNetCustomHTTP::TOutcome TNetCustomHTTP::ProcessResponse(bool& fromRedirect) {
  const int code = fResponse.ResponseCode;
  const int codeClass = code / 100;

  if ((codeClass == 3 && code != 304) || !fResponse.Location.empty()) {
    fromRedirect = true;
    TOutcome outcome = TOutcome::Done;
    std::string dest = fResponse.Location;
    std::string method = fRequest.Method;
    if (HandleRedirects && fRedirectCount < RedirectMaximum) {
      bool handled = true;
      if (OnRedirect)
        OnRedirect(this, dest, fRedirectCount, handled, method);
      if (!handled)
        RaiseProtocolError();
      fRequest.URL = dest;
      fRequest.Method = method;
      outcome = TOutcome::Repeat;
    } else {
      bool handled = HandleRedirects;
      if (OnRedirect)
        OnRedirect(this, dest, fRedirectCount, handled, method);
      if (!handled)
        RaiseProtocolError();
      fResponse.Location = dest;
    }
    if (Connected())
      DiscardBody();
    return outcome;
  }

  bool authorized = false;
  if (codeClass != 2) {
    if (code == 401) {
      if (fAuthRetries >= AuthRetries || !DoOnAuthorization()) {
        if (fRequest.Authentication)
          fRequest.Authentication->Reset();
        RaiseProtocolError();
      }
      authorized = true;
    } else {
      // 407 needs a proxy, which is never configured: like any other code, an error.
      RaiseProtocolError();
    }
  }
  if (Connected()) {
    if (authorized && (HTTPOptions & hoInProcessAuth) != 0) {
      DiscardBody();
      return TOutcome::AuthRetry;
    }
    if (code != 204)
      ReadResult(*fResponse.ContentStream, true);
    return TOutcome::Done;
  }
  return codeClass == 2 ? TOutcome::Undefined : TOutcome::Repeat;
}

bool TNetCustomHTTP::DoOnAuthorization() {
  ++fAuthRetries;
  if (!fRequest.Authentication) {
    for (const std::string& challenge : fResponse.WWWAuthenticate) {
      fRequest.Authentication = NetCreateAuthentication(challenge);
      if (fRequest.Authentication)
        break;
    }
    if (!fRequest.Authentication)
      return false;
  }
  if (!OnAuthorization)
    return false;
  TNetAuthentication& auth = *fRequest.Authentication;
  auth.Username = fRequest.Username;
  auth.Password = fRequest.Password;
  auth.AuthParams = fResponse.WWWAuthenticate;
  // The program is asked at most once per answer: a handler that claims to have handled the
  // request without giving a user name would otherwise be asked forever.
  bool asked = false;
  for (;;) {
    switch (auth.Next()) {
      case wnDoRequest:
        return true;
      case wnFail:
        return false;
      case wnAskTheProgram: {
        if (asked)
          return false;
        asked = true;
        auth.Username = fRequest.Username;
        auth.Password = fRequest.Password;
        bool handled = false;
        OnAuthorization(this, &auth, handled);
        if (!handled)
          return false;
        fRequest.BasicAuthentication = true;
        fRequest.Username = auth.Username;
        fRequest.Password = auth.Password;
        break;
      }
    }
  }
}

void TNetCustomHTTP::RaiseProtocolError() {
  TStream* const previousStream = fResponse.ContentStream;
  const int previousTimeout = ReadTimeout;
  TStringStream body;
  fResponse.ContentStream = &body;
  ReadTimeout = ErrorBodyReadTimeout;
  try {
    ReadResult(body, false);
  } catch (...) {
    fResponse.ContentStream = previousStream;
    ReadTimeout = previousTimeout;
    fFramingLost = true;
    throw;
  }
  fResponse.ContentStream = previousStream;
  ReadTimeout = previousTimeout;
  throw ENetHTTPProtocolException(fResponse.ResponseText, fResponse.ResponseCode,
                                  body.DataString());
}

void TNetCustomHTTP::DiscardBody() {
  const int previousTimeout = ReadTimeout;
  ReadTimeout = DiscardBodyReadTimeout;
  TNullStream sink;
  try {
    ReadResult(sink, false);
  } catch (const EAbort&) {
    ReadTimeout = previousTimeout;
    throw;
  } catch (const Exception&) {
    // The rest of that body may still arrive: the connection cannot carry another answer.
    fFramingLost = true;
  }
  ReadTimeout = previousTimeout;
}

void TNetCustomHTTP::ReadResult(TStream& stream, bool strict) {
  if (fResponse.ContentLength > 0) {
    if (MaxBodySize > 0 && fResponse.ContentLength > MaxBodySize)
      throw ENetMaxBodySizeExceeded(kTextMaxBodySizeExceeded);
    try {
      ReadStream(stream, fResponse.ContentLength, false);
    } catch (const ENetConnClosedGracefully&) {
      // What arrived stays in the stream. A body cut short of its announced length is an
      // error for the caller's result, never a success.
      if (strict)
        throw;
    }
  } else if (fResponse.TransferEncoding.find("chunked") != std::string::npos) {
    ReadChunked(stream);
  } else if (!fResponse.RawHeaders.Has("Content-Length")) {
    // With a limit, one byte more than it is read: that byte tells an endless body from one of
    // exactly the limit's size.
    const std::int64_t start = stream.Position();
    ReadStream(stream, MaxBodySize > 0 ? MaxBodySize + 1 : -1, true);
    if (MaxBodySize > 0 && stream.Position() - start > MaxBodySize)
      throw ENetMaxBodySizeExceeded(kTextMaxBodySizeExceeded);
  }
}

void TNetCustomHTTP::ReadChunked(TStream& stream) {
  DoStatus(hsStatusText, "Chunk Started");
  std::int64_t total = 0;
  for (;;) {
    std::int64_t size = 0;
    if (!ParseChunkSize(ReadLn(), size)) {
      // Without a size the rest of the body cannot be found: it ends here, and the connection
      // is not used again.
      fFramingLost = true;
      return;
    }
    if (size == 0)
      break;
    if (MaxBodySize > 0 && size > MaxBodySize - total)
      throw ENetMaxBodySizeExceeded(kTextMaxBodySizeExceeded);
    total += size;
    ReadStream(stream, size, false);
    ReadLn();
  }
  // The trailer section ends with an empty line (RFC 9112 section 7.1.2).
  try {
    while (!ReadLn().empty()) {
    }
  } catch (const ENetConnClosedGracefully&) {
  }
}
