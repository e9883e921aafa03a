// The exceptions of the HTTP client. Every one derives from `ENetException`; the texts are the
// client's own and are shown to the user as they stand.
#pragma once

#include <string>
#include <utility>

#include "framework/Exceptions.h"
#include "platform/Exception.h"

P1_DECLARE_EXCEPTION(ENetException, Exception);

P1_DECLARE_EXCEPTION(ENetUnknownProtocol, ENetException);
P1_DECLARE_EXCEPTION(ENetIOHandlerPropInvalid, ENetException);
P1_DECLARE_EXCEPTION(ENetAlreadyConnected, ENetException);
P1_DECLARE_EXCEPTION(ENetConnectTimeout, ENetException);
P1_DECLARE_EXCEPTION(ENetConnectException, ENetException);
P1_DECLARE_EXCEPTION(ENetReadTimeout, ENetException);
P1_DECLARE_EXCEPTION(ENetConnClosedGracefully, ENetException);
P1_DECLARE_EXCEPTION(ENetNotConnected, ENetException);
P1_DECLARE_EXCEPTION(ENetClosedSocket, ENetException);
P1_DECLARE_EXCEPTION(ENetReadLnMaxLineLengthExceeded, ENetException);
P1_DECLARE_EXCEPTION(ENetMaxBodySizeExceeded, ENetException);
P1_DECLARE_EXCEPTION(ENetInvalidSocket, ENetException);
P1_DECLARE_EXCEPTION(ENetStackInitializationFailed, ENetException);

// A failed socket call; `LastError` is the WinSock-numbered code (see NetStack.h).
class ENetSocketError : public ENetException {
 public:
  ENetSocketError(int lastError, std::string message)
      : ENetException(std::move(message)), fLastError(lastError) {}
  int LastError() const { return fLastError; }

 private:
  int fLastError;
};

// An HTTP answer that the transaction does not accept. The message is the status line as
// received; `ErrorCode` is the status code (-1 when the line had none) and `ErrorMessage` the
// answer's body.
class ENetHTTPProtocolException : public ENetException {
 public:
  ENetHTTPProtocolException(std::string statusLine, int errorCode, std::string body)
      : ENetException(std::move(statusLine)),
        fErrorCode(errorCode),
        fErrorMessage(std::move(body)) {}
  int ErrorCode() const { return fErrorCode; }
  const std::string& ErrorMessage() const { return fErrorMessage; }

 private:
  int fErrorCode;
  std::string fErrorMessage;
};

// The two ends of a request that are not failures, and so are silent (EAbort, not
// ENetException): nothing went wrong, nothing is reported.
// The program's message loop was told to end while the request waited: the request is given up.
P1_DECLARE_EXCEPTION(ENetRequestAbandoned, EAbort);
// A handler that ran inside the request's wait started a further request on the same client: the
// newer request took the connection and the response over, and the older one ends.
P1_DECLARE_EXCEPTION(ENetRequestSuperseded, EAbort);

// Fixed texts of the client.
inline constexpr const char* kTextAlreadyConnected = "Already connected.";
inline constexpr const char* kTextConnectTimedOut = "Connect timed out.";
inline constexpr const char* kTextReadTimeout = "Read Timeout";
inline constexpr const char* kTextConnClosedGracefully = "Connection Closed Gracefully.";
inline constexpr const char* kTextNotConnected = "Not Connected";
inline constexpr const char* kTextClosedSocket = "Disconnected.";
inline constexpr const char* kTextMaxLineLengthExceeded = "Max line length exceeded.";
inline constexpr const char* kTextMaxBodySizeExceeded = "Max body size exceeded.";
inline constexpr const char* kTextInvalidSocket = "Cannot allocate socket.";
inline constexpr const char* kTextStackInitializationFailed = "Winsock Initialization Error.";
inline constexpr const char* kTextIOHandlerPropInvalid = "IOHandler value is not valid";
inline constexpr const char* kTextUndefinedSituation = "Undefined situation";
inline constexpr const char* kTextRequestAbandoned = "Request abandoned: the program is ending.";
inline constexpr const char* kTextRequestSuperseded = "Request superseded by a newer one.";
