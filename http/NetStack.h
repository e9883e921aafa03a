// The socket API below the TCP client: POSIX sockets, IPv4 only, with every failure reported by
// the WinSock error number and text that the client's messages are written for.
#pragma once

#include <cstdint>
#include <string>

// WinSock-numbered error codes that the client tests for.
inline constexpr int kWsaEintr = 10004;
inline constexpr int kWsaEbadf = 10009;
inline constexpr int kWsaEwouldblock = 10035;
inline constexpr int kWsaEnotsock = 10038;
inline constexpr int kWsaEconnaborted = 10053;
inline constexpr int kWsaEconnreset = 10054;
inline constexpr int kWsaEshutdown = 10058;
inline constexpr int kWsaEtimedout = 10060;
inline constexpr int kWsaEconnrefused = 10061;
inline constexpr int kWsaHostNotFound = 11001;
inline constexpr int kWsaTryAgain = 11002;
inline constexpr int kWsaNoRecovery = 11003;
inline constexpr int kWsaNoData = 11004;

class TNetStack {
 public:
  // Maps a POSIX errno value to its WinSock code; values without a counterpart are returned
  // unchanged (and get an empty text).
  static int ErrnoToWsa(int error);
  // Maps a getaddrinfo() result (EAI_...) to its WinSock resolver code.
  static int ResolverErrorToWsa(int eaiError, int savedErrno);
  // The text of a WinSock code; empty for codes outside the table.
  static std::string ErrorText(int wsaCode);
  // "Socket Error # %d\r\n%s".
  static std::string SocketErrorMessage(int wsaCode);
  [[noreturn]] static void RaiseSocketError(int wsaCode);

  // True for four dot-separated decimal numbers of 0..255.
  static bool IsIP(const std::string& text);
  // "LOCALHOST" (any case) gives "127.0.0.1", a dotted address is returned unchanged, any other
  // name is looked up and its first IPv4 address returned. Raises ENetSocketError.
  static std::string ResolveHost(const std::string& host);
  // Network-order IPv4 address of a dotted text (0 when it is none).
  static std::uint32_t AddressOf(const std::string& dotted);
};
