// The blocking HTTP/1.1 client: request composition with Basic authentication, one GET
// transaction with status, headers, the decision by status code and the body, and connection
// reuse between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Streams.h"
#include "http/NetAuthentication.h"
#include "http/NetCookies.h"
#include "http/NetDates.h"
#include "http/NetHeaderList.h"
#include "http/NetTCPConnection.h"
#include "http/NetURI.h"

enum TNetHTTPProtocolVersion { pv1_0, pv1_1 };

enum TNetHTTPOption { hoInProcessAuth = 1, hoKeepOrigProtocol = 2, hoForceEncodeParams = 4 };

// Request and response header lists fold at 1024 characters.
inline constexpr std::size_t kNetHTTPFoldLength = 1024;

class TNetHTTPRequest {
 public:
  TNetHTTPRequest();
  ~TNetHTTPRequest();

  std::string Accept = "text/html, */*";
  std::string AcceptCharSet;
  std::string AcceptEncoding;
  std::string AcceptLanguage;
  bool BasicAuthentication = false;
  std::string CacheControl;
  std::string Connection;
  std::string ContentEncoding;
  std::string ContentLanguage;
  std::int32_t ContentLength = -1;
  std::uint32_t ContentRangeStart = 0;
  std::uint32_t ContentRangeEnd = 0;
  std::string ContentType = "text/html";
  std::string ContentVersion;
  TNetHeaderList CustomHeaders{kNetHTTPFoldLength};
  // Local date-times; 0 means none.
  TDateTime Date = 0;
  TDateTime Expires = 0;
  TDateTime LastModified = 0;
  std::string From;
  std::string Host;
  std::string Password;
  std::string Pragma;
  std::string ProxyConnection;
  std::string Referer;
  std::string UserAgent = "Mozilla/3.0 (compatible; Net Library)";
  std::string Username;

  std::string URL;
  std::string Method;
  TStream* Source = nullptr;
  std::unique_ptr<TNetAuthentication> Authentication;
  TNetHeaderList RawHeaders{kNetHTTPFoldLength};

  // Fills RawHeaders in the order the wire head uses (without "Cookie", which the client adds).
  void SetHeaders();
};

class TNetHTTPResponse {
 public:
  std::string ResponseText;
  int ResponseCode = -1;
  TNetHeaderList RawHeaders{kNetHTTPFoldLength};

  std::string Location;
  std::string Server;
  std::string ProxyConnection;
  std::string Connection;
  std::string ContentVersion;
  std::string ContentEncoding;
  std::string ContentLanguage;
  std::string ContentType;
  std::string Pragma;
  std::string TransferEncoding;
  std::int64_t ContentLength = -1;
  // "Content-Length" is there but negative, not a number, or given with different values: where
  // the body ends is not known (ContentLength is then -1, or the negative value).
  bool ContentLengthInvalid = false;
  TDateTime Date = 0;
  TDateTime LastModified = 0;
  TDateTime Expires = 0;
  std::int64_t ContentRangeStart = 0;
  std::int64_t ContentRangeEnd = 0;
  std::vector<std::string> WWWAuthenticate;
  std::vector<std::string> ProxyAuthenticate;
  TStream* ContentStream = nullptr;

  bool HasContentLength() const { return ContentLength >= 0; }
  // Reads the fields above from RawHeaders.
  void ProcessHeaders();
  // The code from the status line: its second word, -1 when that is not a number.
  static int CodeOfStatusLine(const std::string& statusLine);
};

class TNetCustomHTTP;

using TNetAuthorizationEvent =
    std::function<void(TNetCustomHTTP* sender, TNetAuthentication* authentication, bool& handled)>;
using TNetRedirectEvent = std::function<void(TNetCustomHTTP* sender, std::string& dest,
                                             int& numRedirect, bool& handled, std::string& method)>;

class TNetCustomHTTP : public TNetTCPClient {
 public:
  TNetCustomHTTP();
  ~TNetCustomHTTP() override;

  TNetHTTPProtocolVersion ProtocolVersion = pv1_1;
  int AuthRetries = 3;
  bool HandleRedirects = false;
  int RedirectMaximum = 15;
  unsigned HTTPOptions = hoForceEncodeParams;
  bool AllowCookies = true;
  // Read time-outs (ms) for bodies read only to be thrown away (redirects, authorization
  // retries) and for the body of an answer that is raised as a protocol error.
  int DiscardBodyReadTimeout = 4000;
  int ErrorBodyReadTimeout = 2000;
  // A header block larger than this (status line included) is refused.
  std::size_t MaxHeaderBytes = 1024 * 1024;
  // The largest body an answer may have, in bytes; 0 means no limit. A longer body ends the
  // transfer with ENetMaxBodySizeExceeded (an announced length at once, before anything is read).
  std::int64_t MaxBodySize = 0;

  TNetAuthorizationEvent OnAuthorization;
  TNetRedirectEvent OnRedirect;

  TNetHTTPRequest& Request() { return fRequest; }
  TNetHTTPResponse& Response() { return fResponse; }
  TNetURI& URL() { return fURL; }
  int ResponseCode() const { return fResponse.ResponseCode; }
  const std::string& ResponseText() const { return fResponse.ResponseText; }
  TNetCookieManager* CookieManager() { return fCookieManager.get(); }

  // Appends the body of the final answer to `stream` at its position.
  void Get(const std::string& url, TStream& stream);
  // The body of the final answer as 8-bit text.
  std::string Get(const std::string& url);

  // Whether the connection stays open after the last answer.
  bool KeepAlive();

 protected:
  // Ends a request that a newer one on this client superseded while it waited.
  void AfterAntiFreeze() override;

 private:
  enum class TOutcome { Done, Repeat, AuthRetry, Undefined };
  // One running request; they nest when a handler that runs inside a wait starts another.
  struct TActiveRequest {
    TActiveRequest* Outer = nullptr;
    bool Superseded = false;
  };

  void DoRequest(const std::string& method, const std::string& url, TStream* source,
                 TStream* response);
  void PrepareRequest();
  void ConnectToHost();
  void SendHead();
  void RetrieveHeaders();
  TOutcome ProcessResponse(bool& fromRedirect);
  bool DoOnAuthorization();
  [[noreturn]] void RaiseProtocolError();
  // Reads the body as framed by the answer. `strict`: a body shorter than its Content-Length
  // raises ENetConnClosedGracefully after keeping what arrived.
  void ReadResult(TStream& stream, bool strict);
  void ReadChunked(TStream& stream);
  void DiscardBody();
  // While a redirect leads to another host or port, the credentials of the call's first target
  // are held back (RFC 9110 section 15.4: they belong to that origin), and given back when the
  // call returns to it or ends.
  void WithholdCredentials(bool withhold);

  TNetHTTPRequest fRequest;
  TNetHTTPResponse fResponse;
  TNetURI fURL;
  std::unique_ptr<TNetCookieManager> fCookieManager;
  int fAuthRetries = 0;
  int fAuthProxyRetries = 0;
  int fRedirectCount = 0;
  // Set when an answer's framing could not be followed: the connection is not reused.
  bool fFramingLost = false;
  // The host and port of the call's first pass, empty between calls.
  std::string fOriginHost;
  std::string fOriginPort;
  struct TWithheldCredentials {
    bool Active = false;
    bool BasicAuthentication = false;
    std::string Username;
    std::string Password;
    std::unique_ptr<TNetAuthentication> Authentication;
  } fWithheld;
  // The innermost running request, none outside Get.
  TActiveRequest* fActiveRequest = nullptr;
};

// The client as the form data publishes it: the request settings as "Request.<name>", the
// client's options, time-outs and events.
class TNetHTTP : public TNetCustomHTTP {
  P1_DECLARE_CLASS()
};

// Makes TNetHTTP and TNetAntiFreeze known to the form-data reader by name.
void RegisterNetClasses();
