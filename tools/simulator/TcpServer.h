// A small threaded TCP listener on plain POSIX sockets: one thread accepts, one thread serves
// each connection. It can close its listener on demand (connections are then refused), kill
// every open connection, and stops cleanly: Stop() returns only after every thread has ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sim {

class TTcpServer;

// One accepted connection, handed to the handler on its own thread.
class TConnection {
 public:
  TConnection(TTcpServer& server, int fd) : fServer(server), fFd(fd) {}

  // Appends received bytes to `buffer` until `complete(buffer)` holds. False on end of stream,
  // error, kill, `limit` bytes without completion, or `timeoutMs` of silence.
  bool ReadUntil(std::string& buffer, const std::function<bool(std::string_view)>& complete,
                 size_t limit, int timeoutMs);
  // Writes everything; false once the peer is gone or the connection was killed.
  bool WriteAll(std::string_view data);
  // Sleeps up to `ms`; returns early (false) when the connection is killed, the server stops
  // or the peer closes its side.
  bool Wait(int ms);
  // Blocks until the peer closes, the connection is killed or the server stops.
  void WaitUntilClosed();
  bool Killed() const;

 private:
  TTcpServer& fServer;
  int fFd;
};

class TTcpServer {
 public:
  using THandler = std::function<void(TConnection&)>;

  explicit TTcpServer(THandler handler);
  ~TTcpServer();
  TTcpServer(const TTcpServer&) = delete;
  TTcpServer& operator=(const TTcpServer&) = delete;

  // Binds `address` (IPv4 text) and `port` (0 = any free port), starts accepting and returns
  // the bound port. Throws ESimulatorError when the address cannot be bound.
  uint16_t Start(const std::string& address, uint16_t port);
  void Stop();
  uint16_t Port() const { return fPort; }
  bool Running() const { return fRunning; }

  // Closes (true) or reopens (false) the listener on the same port. In effect on return.
  void SetRefusing(bool refusing);
  // Shuts down every open connection; their handlers see write errors and end.
  void KillConnections();

 private:
  friend class TConnection;
  struct TSlot {
    std::thread Thread;
    int Fd = -1;
    bool Killed = false;
    std::atomic<bool> Done{false};
  };

  int OpenListener();
  void AcceptLoop();
  void Serve(TSlot* slot);
  void ReapFinished(bool all);
  void Wake();
  bool IsKilled(int fd);

  THandler fHandler;
  std::string fAddress;
  uint16_t fPort = 0;
  std::atomic<bool> fRunning{false};
  std::atomic<bool> fStopping{false};
  int fListenFd = -1;
  int fWakePipe[2] = {-1, -1};
  std::thread fAcceptThread;

  std::mutex fMutex;
  std::condition_variable fChanged;
  std::list<std::unique_ptr<TSlot>> fSlots;
  bool fWantRefusing = false;
  bool fIsRefusing = false;
};

}  // namespace sim
