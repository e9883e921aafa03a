// A scripted HTTP peer on loopback for the client's tests: it listens on 127.0.0.1 with a port
// chosen by the system and runs a script for every accepted connection on its own thread, one
// connection after the other.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TScriptedServer;

class TScriptedConnection {
 public:
  TScriptedConnection(int fd, TScriptedServer& server) : fFd(fd), fServer(server) {}

  // The next request head up to and including its empty line, also recorded by the server;
  // empty when the peer closed or the server stops.
  std::string ReadRequest();
  void Send(const std::string& bytes);
  // Waits until the client closes or the server stops.
  void WaitForPeerClose();
  void Close();
  // Closes with a reset (RST) instead of an orderly close.
  void Reset();
  bool Closed() const { return fFd < 0; }

 private:
  int fFd;
  TScriptedServer& fServer;
  std::string fPending;
};

class TScriptedServer {
 public:
  using TScript = std::function<void(TScriptedConnection& connection)>;

  // `backlog` is the listen queue; with 0 and the queue filled, connects are never answered.
  explicit TScriptedServer(TScript script, int backlog = 16);
  ~TScriptedServer();

  int Port() const { return fPort; }
  std::string Url(const std::string& path) const;
  // Every request head received so far, in order.
  std::vector<std::string> Requests() const;
  int Connections() const { return fConnections.load(); }
  void RecordRequest(const std::string& head);
  bool Stopping() const { return fStopping; }

 private:
  void Run();

  TScript fScript;
  int fListenFd = -1;
  int fPort = 0;
  std::atomic<bool> fStopping{false};
  std::atomic<int> fConnections{0};
  mutable std::mutex fMutex;
  std::vector<std::string> fRequests;
  std::thread fThread;
};

// A script that answers every request of every connection with the same bytes and then closes
// when `closeAfter` is set.
TScriptedServer::TScript AnswerEach(const std::string& answer, bool closeAfter);
