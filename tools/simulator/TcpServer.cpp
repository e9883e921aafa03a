/*
 * A small threaded TCP listener. One accept thread owns the listening socket: it closes and
 * reopens that socket for the refusing fault and starts one thread per connection. Each connection
 * thread runs the handler through a TConnection, then closes with a linger. The slots, their kill
 * flags and the refusing state are shared under fMutex. A byte on the wake pipe makes the accept
 * thread act on them at once rather than after its one-second poll. Stop joins the accept thread
 * and every slot thread.
 */
#include "tools/simulator/TcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/simulator/SimulatorError.h"

namespace sim {

namespace {

// How long a finished connection keeps reading what the peer still sends before closing, so
// that unread request bytes do not turn the close into a reset that destroys the answer.
constexpr int kLingerMs = 500;

// Setting fd to -1 makes a repeated call do nothing. It also removes the descriptor from
// IsKilled's lookup, so the connection then counts as killed.
void CloseQuietly(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

bool TConnection::Killed() const {
  // The lookup is by descriptor, so a connection whose slot is closed or gone counts as killed.
  return fServer.IsKilled(fFd);
}

bool TConnection::ReadUntil(std::string& buffer,
                            const std::function<bool(std::string_view)>& complete, size_t limit,
                            int timeoutMs) {
  char chunk[4096];
  // Completeness is tested before any read, so a buffer that already holds a full head returns
  // true at once. The limit is checked only before each read, so the buffer can end up to 4095
  // bytes past it.
  while (!complete(buffer)) {
    if (buffer.size() >= limit) {
      return false;
    }
    pollfd pfd{fFd, POLLIN, 0};
    // The timeout applies to each wait for data, not to the whole call, so a peer that keeps
    // sending slowly is never cut off.
    const int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready <= 0 || Killed()) {
      return false;
    }
    const ssize_t got = ::recv(fFd, chunk, sizeof chunk, 0);
    if (got <= 0) {
      return false;
    }
    buffer.append(chunk, static_cast<size_t>(got));
  }
  return true;
}

bool TConnection::WriteAll(std::string_view data) {
  while (!data.empty()) {
    if (Killed()) {
      return false;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. A partial send
    // loops with the rest.
    const ssize_t sent = ::send(fFd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool TConnection::Wait(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      // Only a wait that runs its full time without a hang-up counts as success, and then only if
      // the connection was not killed meanwhile.
      return !Killed();
    }
    // POLLRDHUP and POLLHUP report a peer close or our own shutdown; data that the peer still
    // sends does not wake us.
    pollfd pfd{fFd, POLLRDHUP, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    // An interrupted poll retries with the time that is still left.
    if (ready < 0 && errno != EINTR) {
      return false;
    }
    if (ready > 0 || Killed()) {
      return false;
    }
  }
}

void TConnection::WaitUntilClosed() {
  // The one-second slices re-check the kill flag, so a stop or a kill is noticed within a second.
  while (Wait(1000)) {
  }
}

TTcpServer::TTcpServer(THandler handler) : fHandler(std::move(handler)) {}

TTcpServer::~TTcpServer() {
  Stop();
}

int TTcpServer::OpenListener() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    throw ESimulatorError(std::string("socket: ") + std::strerror(errno));
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 asks the system for a free port. getsockname below reads back the chosen port into
  // fPort, so reopening after a refuse fault binds the same port.
  addr.sin_port = htons(fPort);
  if (::inet_pton(AF_INET, fAddress.c_str(), &addr.sin_addr) != 1) {
    ::close(fd);
    throw ESimulatorError("not an IPv4 address: " + fAddress);
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    const int error = errno;
    ::close(fd);
    throw ESimulatorError("cannot listen on " + fAddress + ":" + std::to_string(fPort) + ": " +
                          std::strerror(error));
  }
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  fPort = ntohs(addr.sin_port);
  return fd;
}

uint16_t TTcpServer::Start(const std::string& address, uint16_t port) {
  if (fRunning) {
    throw ESimulatorError("listener already running");
  }
  fAddress = address;
  fPort = port;
  fListenFd = OpenListener();
  // Both ends of the wake pipe are non-blocking, so Wake never blocks and the accept thread can
  // drain the pipe until it is empty.
  if (::pipe2(fWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseQuietly(fListenFd);
    throw ESimulatorError(std::string("pipe: ") + std::strerror(errno));
  }
  fStopping = false;
  fWantRefusing = fIsRefusing = false;
  fRunning = true;
  fAcceptThread = std::thread([this] { AcceptLoop(); });
  return fPort;
}

void TTcpServer::Wake() {
  const char byte = 1;
  // If the pipe is full the write fails, but the bytes already waiting still wake the poll.
  [[maybe_unused]] const ssize_t ignored = ::write(fWakePipe[1], &byte, 1);
}

void TTcpServer::Stop() {
  if (!fRunning) {
    return;
  }
  // The order matters. The accept thread is joined first so that no new slot appears. Every
  // connection is then shut down so its handler returns, and only then are all threads joined and
  // the descriptors closed.
  fStopping = true;
  Wake();
  fAcceptThread.join();
  KillConnections();
  ReapFinished(true);
  CloseQuietly(fListenFd);
  CloseQuietly(fWakePipe[0]);
  CloseQuietly(fWakePipe[1]);
  fRunning = false;
}

void TTcpServer::SetRefusing(bool refusing) {
  std::unique_lock lock(fMutex);
  if (!fRunning) {
    return;
  }
  fWantRefusing = refusing;
  Wake();
  // The call returns only once the accept thread has closed or reopened the listener, so a refusal
  // is in force on return. A stop in progress also releases the wait.
  fChanged.wait(lock, [&] { return fIsRefusing == fWantRefusing || fStopping; });
}

void TTcpServer::KillConnections() {
  std::lock_guard lock(fMutex);
  for (auto& slot : fSlots) {
    if (slot->Fd >= 0 && !slot->Killed) {
      // shutdown rather than close wakes a handler blocked in poll or recv. The descriptor number
      // stays allocated while the handler still uses it.
      slot->Killed = true;
      ::shutdown(slot->Fd, SHUT_RDWR);
    }
  }
}

bool TTcpServer::IsKilled(int fd) {
  // Once Stop sets fStopping, every connection counts as killed.
  if (fStopping) {
    return true;
  }
  std::lock_guard lock(fMutex);
  for (auto& slot : fSlots) {
    if (slot->Fd == fd) {
      return slot->Killed;
    }
  }
  return true;
}

void TTcpServer::AcceptLoop() {
  for (;;) {
    {
      // Apply a requested change of the refusing state; the listener is owned by this thread.
      std::lock_guard lock(fMutex);
      if (fWantRefusing != fIsRefusing) {
        if (fWantRefusing) {
          // With the listener closed, new connections find nothing listening and are refused.
          // Connections already accepted are untouched.
          CloseQuietly(fListenFd);
        } else {
          try {
            fListenFd = OpenListener();
          } catch (const ESimulatorError&) {
            fListenFd = -1;  // the port was taken meanwhile; stays refusing
          }
        }
        fIsRefusing = fWantRefusing;
        fChanged.notify_all();
      }
    }
    pollfd fds[2] = {{fWakePipe[0], POLLIN, 0}, {fListenFd, POLLIN, 0}};
    // While refusing, only the wake pipe is polled. The one-second timeout also lets finished
    // slots be reaped regularly.
    const int count = fListenFd >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, 1000);
    if (fStopping) {
      break;
    }
    if (ready < 0) {
      continue;
    }
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // The read loop stops when the non-blocking pipe is empty, so any number of wake bytes cost
      // one pass.
      while (::read(fWakePipe[0], drain, sizeof drain) > 0) {
      }
    }
    // Joining finished handler threads here keeps fSlots from growing with closed connections.
    ReapFinished(false);
    if (count == 2 && (fds[1].revents & POLLIN)) {
      const int fd = ::accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        continue;
      }
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(fMutex);
      auto slot = std::make_unique<TSlot>();
      slot->Fd = fd;
      TSlot* raw = slot.get();
      fSlots.push_back(std::move(slot));
      // The thread starts while fMutex is held, so its locked steps cannot run before its slot is
      // in fSlots.
      raw->Thread = std::thread([this, raw] { Serve(raw); });
    }
  }
  std::lock_guard lock(fMutex);
  // A final notify releases any SetRefusing caller still waiting when the loop exits on a stop.
  fChanged.notify_all();
}

void TTcpServer::Serve(TSlot* slot) {
  TConnection connection(*this, slot->Fd);
  try {
    fHandler(connection);
  } catch (...) {
    // A handler failure ends only its own connection.
  }
  int fd;
  {
    std::lock_guard lock(fMutex);
    // Fd is read under the lock because KillConnections reads it from other threads.
    fd = slot->Fd;
  }
  // Lingering close: send FIN, then read and drop what the peer still sends for a while.
  ::shutdown(fd, SHUT_WR);
  // The drain ends at the deadline (500 ms), on a kill, or when the peer closes or an error
  // occurs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
  char drain[4096];
  while (!IsKilled(fd)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd pfd{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) {
      break;
    }
    if (::recv(fd, drain, sizeof drain, 0) <= 0) {
      break;
    }
  }
  {
    std::lock_guard lock(fMutex);
    // Closing under the lock sets Fd to -1 where KillConnections and IsKilled look for it.
    CloseQuietly(slot->Fd);
  }
  // Done is set last, so the reaper joins this thread only after its socket is closed.
  slot->Done = true;
}

void TTcpServer::ReapFinished(bool all) {
  // Slots are moved out under the lock but joined outside it, because the threads being joined
  // take fMutex themselves. With all set, running threads are joined too; Stop does this only
  // after KillConnections.
  std::list<std::unique_ptr<TSlot>> finished;
  {
    std::lock_guard lock(fMutex);
    for (auto it = fSlots.begin(); it != fSlots.end();) {
      if (all || (*it)->Done) {
        finished.push_back(std::move(*it));
        it = fSlots.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& slot : finished) {
    slot->Thread.join();
  }
}

}  // namespace sim
