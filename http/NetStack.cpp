/*
 * Translates POSIX socket and resolver failures into WinSock-numbered codes and texts, checks and
 * parses dotted IPv4 text, and resolves host names to one IPv4 address. A failure flows through
 * ErrnoToWsa or ResolverErrorToWsa into RaiseSocketError, which builds the message from ErrorText
 * and throws ENetSocketError. ResolveHost and AddressOf both rely on IsIP, so they accept the same
 * dotted forms. All methods are static and keep no state, and both tables are searched linearly.
 */
#include "http/NetStack.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "http/NetExceptions.h"

namespace {

struct TErrorEntry {
  int code;
  const char* text;
};

// Looked up by ErrorText; a code with no entry here, such as kWsaTryAgain (11002), gets an empty
// text.
constexpr TErrorEntry kErrorTexts[] = {
    {10004, "Interrupted system call."},
    {10009, "Bad file number."},
    {10013, "Access denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Operation would block. "},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Net dropped connection or reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send or receive after socket is closed."},
    {10059, "Too many references, cannot splice."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."},
    {10063, "File name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty"},
    {11001, "Host not found."},
};

// Several errno values share one code (EPERM and EACCES both give 10013), so the mapping cannot be
// reversed.
struct TErrnoEntry {
  int error;
  int code;
};

// The WinSock numbers are the BSD errno values plus 10000; Linux numbers them differently.
constexpr TErrnoEntry kErrnoCodes[] = {
    {EINTR, 10004},        {EBADF, 10009},           {EACCES, 10013},
    {EPERM, 10013},        {EFAULT, 10014},          {EINVAL, 10022},
    {EMFILE, 10024},       {ENFILE, 10024},          {EWOULDBLOCK, 10035},
    {EINPROGRESS, 10036},  {EALREADY, 10037},        {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},       {ECONNABORTED, 10053},
    {ECONNRESET, 10054},   {ENOBUFS, 10055},         {ENOMEM, 10055},
    {EISCONN, 10056},      {ENOTCONN, 10057},        {ESHUTDOWN, 10058},
    {EPIPE, 10058},        {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {ELOOP, 10062},           {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},
};

}  // namespace

int TNetStack::ErrnoToWsa(int error) {
  for (const TErrnoEntry& entry : kErrnoCodes) {
    if (entry.error == error)
      return entry.code;
  }
  // An errno with no entry is passed through as itself rather than mapped to a generic code.
  return error;
}

// savedErrno is used only for EAI_SYSTEM, where the failure detail is in errno; the caller must
// capture it right after getaddrinfo, before another call can overwrite errno.
int TNetStack::ResolverErrorToWsa(int eaiError, int savedErrno) {
  switch (eaiError) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    // Every "no such name" result collapses to host not found; EAI_NODATA and EAI_ADDRFAMILY are
    // guarded because not every platform defines them.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return kWsaHostNotFound;
    case EAI_AGAIN:
      return kWsaTryAgain;
    case EAI_FAIL:
      return kWsaNoRecovery;
    case EAI_MEMORY:
      // EAI_MEMORY gets 10055, the same code the errno table gives ENOBUFS and ENOMEM.
      return 10055;
    case EAI_SYSTEM:
      return ErrnoToWsa(savedErrno);
    default:
      // Any other result, for example EAI_SERVICE, counts as unrecoverable.
      return kWsaNoRecovery;
  }
}

std::string TNetStack::ErrorText(int wsaCode) {
  for (const TErrorEntry& entry : kErrorTexts) {
    if (entry.code == wsaCode)
      return entry.text;
  }
  return {};
}

std::string TNetStack::SocketErrorMessage(int wsaCode) {
  // For 10061 this gives "Socket Error # 10061\r\nConnection refused."; a code outside the table
  // leaves the second line empty.
  return "Socket Error # " + std::to_string(wsaCode) + "\r\n" + ErrorText(wsaCode);
}

void TNetStack::RaiseSocketError(int wsaCode) {
  throw ENetSocketError(wsaCode, SocketErrorMessage(wsaCode));
}

bool TNetStack::IsIP(const std::string& text) {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    int value = 0;
    // The three-digit cap keeps value small on long digit runs: "1234.0.0.1" stops after "123" and
    // then fails because '4' is not a dot.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == start || value > 255)
      return false;
    ++parts;
    if (i == text.size())
      return parts == 4;
    if (text[i] != '.' || parts == 4)
      return false;
    ++i;
  }
}

std::string TNetStack::ResolveHost(const std::string& host) {
  std::string upper = host;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The localhost check ignores case and skips the resolver entirely.
  if (upper == "LOCALHOST")
    return "127.0.0.1";
  if (IsIP(host))
    return host;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Cleared so the errno saved below reflects only this getaddrinfo call.
  errno = 0;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  // A zero result with no address list is reported as host not found.
  if (rc != 0 || found == nullptr) {
    // errno is copied before freeaddrinfo, which could change it.
    const int saved = errno;
    if (found != nullptr)
      ::freeaddrinfo(found);
    RaiseSocketError(rc != 0 ? ResolverErrorToWsa(rc, saved) : kWsaHostNotFound);
  }
  char text[INET_ADDRSTRLEN] = {};
  // The hints allow only AF_INET, so the first entry holds a sockaddr_in; only that first address
  // is returned.
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

std::uint32_t TNetStack::AddressOf(const std::string& dotted) {
  if (!IsIP(dotted))
    return 0;
  std::uint32_t hostOrder = 0;
  unsigned part = 0;
  for (char c : dotted) {
    if (c == '.') {
      hostOrder = (hostOrder << 8) | part;
      part = 0;
    } else {
      part = part * 10 + static_cast<unsigned>(c - '0');
    }
  }
  hostOrder = (hostOrder << 8) | part;
  return htonl(hostOrder);
}
