/*
 * Gives tests a loopback HTTP peer whose behaviour is a script. A background thread accepts
 * connections one after another and hands each to the script through a TScriptedConnection. The
 * connection buffers received bytes, splits off request heads at the blank line, and records each
 * head on the server under its mutex so test threads can read Requests() at any time. Every
 * blocking wait polls in 50 ms slices and checks Stopping(), so the destructor's flag plus join
 * ends the thread soon after the current script returns.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

std::string TScriptedConnection::ReadRequest() {
  for (;;) {
    // The head keeps its trailing CRLFCRLF; bytes after it stay in fPending for the next call, so
    // two requests sent together come out one per call.
    const std::size_t end = fPending.find("\r\n\r\n");
    if (end != std::string::npos) {
      std::string head = fPending.substr(0, end + 4);
      fPending.erase(0, end + 4);
      fServer.RecordRequest(head);
      return head;
    }
    if (fFd < 0)
      return {};
    pollfd fds{fFd, POLLIN, 0};
    // The 50 ms timeout bounds how long a stop request goes unnoticed while the client is silent.
    const int rc = ::poll(&fds, 1, 50);
    if (fServer.Stopping())
      return {};
    if (rc <= 0)
      continue;
    char buffer[4096];
    const ssize_t n = ::recv(fFd, buffer, sizeof buffer, 0);
    // Zero means the peer closed; any still-pending partial head is dropped with the empty result.
    if (n <= 0)
      return {};
    fPending.append(buffer, static_cast<std::size_t>(n));
  }
}

void TScriptedConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fFd >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process.
    const ssize_t n = ::send(fFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    sent += static_cast<std::size_t>(n);
  }
}

void TScriptedConnection::WaitForPeerClose() {
  while (fFd >= 0 && !fServer.Stopping()) {
    pollfd fds{fFd, POLLIN, 0};
    if (::poll(&fds, 1, 50) <= 0)
      continue;
    char buffer[4096];
    // Received data is discarded; only end of stream or an error ends the wait.
    if (::recv(fFd, buffer, sizeof buffer, 0) <= 0)
      return;
  }
}

void TScriptedConnection::Close() {
  if (fFd >= 0)
    ::close(fFd);
  // Marking the descriptor closed makes the Close in Run after the script a no-op and lets
  // Closed() report it.
  fFd = -1;
}

void TScriptedConnection::Reset() {
  if (fFd >= 0) {
    // Lingering on with a zero timeout makes close send RST and drop unsent data.
    const linger abort{1, 0};
    ::setsockopt(fFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  Close();
}

TScriptedServer::TScriptedServer(TScript script, int backlog) : fScript(std::move(script)) {
  fListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fListenFd < 0)
    throw std::runtime_error("socket");
  // Port zero is left in the address, so the system picks a free port, read back by getsockname
  // below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fListenFd, backlog) != 0) {
    throw std::runtime_error("bind/listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(fListenFd, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
  // An empty script starts no thread, so connections pile up in the listen queue unanswered.
  if (fScript)
    fThread = std::thread([this] { Run(); });
}

TScriptedServer::~TScriptedServer() {
  fStopping = true;
  if (fThread.joinable())
    fThread.join();
  ::close(fListenFd);
}

std::string TScriptedServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(fPort) + path;
}

std::vector<std::string> TScriptedServer::Requests() const {
  std::lock_guard lock(fMutex);
  return fRequests;
}

void TScriptedServer::RecordRequest(const std::string& head) {
  std::lock_guard lock(fMutex);
  fRequests.push_back(head);
}

void TScriptedServer::Run() {
  while (!fStopping) {
    pollfd fds{fListenFd, POLLIN, 0};
    if (::poll(&fds, 1, 50) <= 0)
      continue;
    const int fd = ::accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    // Counted before the script runs, so a test sees the connection even if the script blocks.
    ++fConnections;
    TScriptedConnection connection(fd, *this);
    fScript(connection);
    connection.Close();
  }
}

TScriptedServer::TScript AnswerEach(const std::string& answer, bool closeAfter) {
  return [answer, closeAfter](TScriptedConnection& connection) {
    for (;;) {
      if (connection.ReadRequest().empty())
        return;
      connection.Send(answer);
      if (closeAfter)
        return;
    }
  };
}
