#include "http/NetIOHandler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"
#include "http/NetStack.h"

std::string NetStatusText(TNetStatus status, const std::string& argument) {
  switch (status) {
    case hsResolving:
      return "Resolving hostname " + argument + ".";
    case hsConnecting:
      return "Connecting to " + argument + ".";
    case hsConnected:
      return "Connected.";
    case hsDisconnecting:
      return "Disconnecting.";
    case hsDisconnected:
      return "Disconnected.";
    case hsStatusText:
      return argument;
  }
  return argument;
}

namespace {

sockaddr_in MakeAddress(std::uint32_t address, int port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = address;
  result.sin_port = htons(static_cast<std::uint16_t>(port));
  return result;
}

void SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0)
    return;
  ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Polls until `deadline` (steady clock, none when unset) with retries on EINTR; returns poll's
// result.
int PollRetrying(pollfd* fds, nfds_t count, int timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout, 0));
  for (;;) {
    int wait = timeout;
    if (timeout >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::max<long long>(left, 0));
    }
    const int rc = ::poll(fds, count, wait);
    if (rc >= 0 || errno != EINTR)
      return rc;
  }
}

// Starts a non-blocking connect and waits for its outcome, or for `stopFd` to become readable
// (then returns -1 without touching the error). Returns 0 or a WinSock code.
int ConnectAndWait(int fd, const sockaddr_in& address, int stopFd, bool& stopped) {
  stopped = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return 0;
  if (errno != EINPROGRESS && errno != EINTR)
    return TNetStack::ErrnoToWsa(errno);
  pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
  const int rc = PollRetrying(fds, stopFd >= 0 ? 2 : 1, -1);
  if (rc < 0)
    return TNetStack::ErrnoToWsa(errno);
  if (stopFd >= 0 && (fds[1].revents & POLLIN) != 0) {
    stopped = true;
    return 0;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    error = errno;
  return error == 0 ? 0 : TNetStack::ErrnoToWsa(error);
}

}  // namespace

int TNetIOHandler::RecvNow(void*, int, int& error) {
  error = kWsaEwouldblock;
  return -1;
}

void TNetIOHandler::AntiFreezeStep(bool idle) {
  TNetAntiFreezeBase::DoProcess(idle);
  if (OnAntiFreezeDone)
    OnAntiFreezeDone();
}

TNetIOHandlerSocket::~TNetIOHandlerSocket() {
  Close();
}

void TNetIOHandlerSocket::Open() {
  Close();
  fBinding = TNetSocketHandle{};
}

void TNetIOHandlerSocket::AllocateSocket(const std::string& boundIP, int boundPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw ENetInvalidSocket(kTextInvalidSocket);
  fBinding.Handle = fd;
  fBinding.HandleAllocated = true;
  if (!boundIP.empty() || boundPort != 0) {
    const sockaddr_in local =
        MakeAddress(boundIP.empty() ? htonl(INADDR_ANY) : TNetStack::AddressOf(boundIP), boundPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      TNetStack::RaiseSocketError(TNetStack::ErrnoToWsa(errno));
    }
  }
  if (!UseNagle) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
}

void TNetIOHandlerSocket::ConnectClient(const std::string& host, int port,
                                        const std::string& boundIP, int boundPort, int timeout,
                                        int antiFreezeTimeout) {
  AllocateSocket(boundIP, boundPort);
  if (!TNetStack::IsIP(host))
    DoStatus(hsResolving, host);
  const std::string address = TNetStack::ResolveHost(host);
  DoStatus(hsConnecting, address);
  const std::uint32_t peer = TNetStack::AddressOf(address);
  if (timeout != -1 && timeout != 0) {
    ThreadedConnect(peer, port, timeout);
  } else if (TNetAntiFreezeBase::ShouldUse()) {
    ThreadedConnect(peer, port, antiFreezeTimeout);
  } else {
    BlockingConnect(peer, port);
  }
  SetBlocking(fBinding.Handle, true);
  UpdateBindingAddresses();
}

void TNetIOHandlerSocket::BlockingConnect(std::uint32_t address, int port) {
  SetBlocking(fBinding.Handle, false);
  bool stopped = false;
  const int error = ConnectAndWait(fBinding.Handle, MakeAddress(address, port), -1, stopped);
  if (error != 0)
    TNetStack::RaiseSocketError(error);
}

void TNetIOHandlerSocket::ThreadedConnect(std::uint32_t address, int port, int timeout) {
  SetBlocking(fBinding.Handle, false);
  const int stopFd = ::eventfd(0, EFD_CLOEXEC);
  if (stopFd < 0)
    TNetStack::RaiseSocketError(TNetStack::ErrnoToWsa(errno));
  // The connect thread works on its own descriptor of the socket. A handler that runs during the
  // wait may close the transport's descriptor and open a new socket, which can get the same
  // number: the thread must never reach that one.
  const int fd = ::fcntl(fBinding.Handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    const int error = errno;
    ::close(stopFd);
    TNetStack::RaiseSocketError(TNetStack::ErrnoToWsa(error));
  }

  std::mutex mutex;
  std::condition_variable finishedSignal;
  bool finished = false;
  std::string errorMessage;
  const sockaddr_in peer = MakeAddress(address, port);

  // The connect thread touches nothing but its descriptor, the stop signal and the shared record.
  std::thread connectThread([&, fd, stopFd, peer] {
    bool stopped = false;
    const int error = ConnectAndWait(fd, peer, stopFd, stopped);
    if (stopped)
      return;
    std::lock_guard lock(mutex);
    if (error != 0 && error != kWsaEbadf && error != kWsaEnotsock) {
      errorMessage = TNetStack::SocketErrorMessage(error);
    }
    finished = true;
    finishedSignal.notify_all();
  });

  // Waits up to ms for the thread to finish; the slice ends early when it does.
  auto waitSlice = [&](int ms) {
    std::unique_lock lock(mutex);
    finishedSignal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return finished; });
    return finished;
  };
  // Ends the thread (a finished one ignores the signal) and releases what it used. Returns
  // whether the connect had finished.
  auto stopThread = [&] {
    bool done;
    {
      std::lock_guard lock(mutex);
      done = finished;
    }
    if (!done) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(stopFd, &one, sizeof one);
    }
    connectThread.join();
    ::close(stopFd);
    ::close(fd);
    return done;
  };

  try {
    int slice = ConnectSlice;
    if (TNetAntiFreezeBase::ShouldUse()) {
      slice = std::min(slice, std::max(TNetAntiFreezeBase::Current()->IdleTimeOut, 1));
    }
    long long remaining = timeout == kNetInfinite ? slice + 1 : timeout;
    while (remaining > slice) {
      if (waitSlice(slice)) {
        remaining = 0;
        break;
      }
      AntiFreezeStep(true);
      if (timeout == kNetInfinite) {
        remaining = slice + 1;
      } else {
        remaining -= slice;
      }
    }
    if (remaining > 0)
      waitSlice(static_cast<int>(remaining));
  } catch (...) {
    // The wait was given up (the program is ending, or a newer request took the transport
    // over): the thread ends, and the binding, which may be the newer request's by now, is left
    // to whoever owns it.
    stopThread();
    throw;
  }

  if (!stopThread()) {
    Close();
    throw ENetConnectTimeout(kTextConnectTimedOut);
  }
  if (!errorMessage.empty())
    throw ENetConnectException(errorMessage);
}

void TNetIOHandlerSocket::UpdateBindingAddresses() {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  char text[INET_ADDRSTRLEN] = {};
  if (::getpeername(fBinding.Handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    fBinding.PeerIP = text;
    fBinding.PeerPort = ntohs(address.sin_port);
  }
  length = sizeof address;
  if (::getsockname(fBinding.Handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    fBinding.IP = text;
    fBinding.Port = ntohs(address.sin_port);
  }
}

void TNetIOHandlerSocket::Close() {
  if (!fBinding.HandleAllocated)
    return;
  // Marked first, so that a nested or repeated close does nothing.
  fBinding.HandleAllocated = false;
  ::shutdown(fBinding.Handle, SHUT_WR);
  ::close(fBinding.Handle);
  fBinding.Handle = -1;
}

bool TNetIOHandlerSocket::Readable(int timeout) {
  if (!fBinding.HandleAllocated)
    throw ENetClosedSocket(kTextClosedSocket);
  // poll rather than select: select cannot watch descriptors past FD_SETSIZE.
  pollfd fds{fBinding.Handle, POLLIN, 0};
  const int rc = PollRetrying(&fds, 1, timeout == kNetInfinite ? -1 : std::max(timeout, 0));
  if (rc < 0)
    TNetStack::RaiseSocketError(TNetStack::ErrnoToWsa(errno));
  return rc > 0;
}

int TNetIOHandlerSocket::Recv(void* buffer, int size, int& error) {
  if (!fBinding.HandleAllocated)
    throw ENetClosedSocket(kTextClosedSocket);
  for (;;) {
    const ssize_t n = ::recv(fBinding.Handle, buffer, static_cast<std::size_t>(size), 0);
    if (n >= 0)
      return static_cast<int>(n);
    if (errno == EINTR)
      continue;
    error = TNetStack::ErrnoToWsa(errno);
    return -1;
  }
}

int TNetIOHandlerSocket::RecvNow(void* buffer, int size, int& error) {
  if (!fBinding.HandleAllocated)
    throw ENetClosedSocket(kTextClosedSocket);
  for (;;) {
    const ssize_t n =
        ::recv(fBinding.Handle, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (n >= 0)
      return static_cast<int>(n);
    if (errno == EINTR)
      continue;
    error = errno == EAGAIN || errno == EWOULDBLOCK ? kWsaEwouldblock
                                                    : TNetStack::ErrnoToWsa(errno);
    return -1;
  }
}

int TNetIOHandlerSocket::Send(const void* buffer, int size, int& error) {
  if (!fBinding.HandleAllocated)
    throw ENetClosedSocket(kTextClosedSocket);
  for (;;) {
    // MSG_NOSIGNAL: a peer that has gone away is an error to report, not a signal.
    const ssize_t n = ::send(fBinding.Handle, buffer, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (n >= 0)
      return static_cast<int>(n);
    if (errno == EINTR)
      continue;
    error = TNetStack::ErrnoToWsa(errno);
    return -1;
  }
}
