// The transport under a TCP connection: an abstract `TNetIOHandler` and the socket transport
// `TNetIOHandlerSocket`. Tests and fuzz targets put in-memory transports in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum TNetStatus {
  hsResolving,
  hsConnecting,
  hsConnected,
  hsDisconnecting,
  hsDisconnected,
  hsStatusText
};

// The status texts: "Resolving hostname %s.", "Connecting to %s.", "Connected.",
// "Disconnecting.", "Disconnected.", and the argument itself for hsStatusText.
std::string NetStatusText(TNetStatus status, const std::string& argument);

// A time-out of this value waits without limit.
inline constexpr int kNetInfinite = -2;

class TNetIOHandler {
 public:
  virtual ~TNetIOHandler() = default;

  std::function<void(TNetStatus status, const std::string& argument)> OnStatus;
  // Runs after every anti-freeze step of this transport's own waits (the threaded connect): the
  // connection that owns the transport checks there what the handlers that ran have changed.
  std::function<void()> OnAntiFreezeDone;

  // Starts a fresh connection record (no socket yet).
  virtual void Open() = 0;
  // Connects to host:port. `timeout` is the connect time-out in ms (-1 and 0: none given);
  // `antiFreezeTimeout` applies when none is given and the anti-freeze is in use. Raises the
  // socket layer's errors.
  virtual void ConnectClient(const std::string& host, int port, const std::string& boundIP,
                             int boundPort, int timeout, int antiFreezeTimeout) = 0;
  // Shuts down sending and closes; closing twice is harmless.
  virtual void Close() = 0;
  // The socket is allocated.
  virtual bool Connected() = 0;
  // One wait of at most `timeout` ms (kNetInfinite: without limit) until data or a close can be
  // received.
  virtual bool Readable(int timeout) = 0;
  // Returns the bytes received (0: the peer closed) or -1 with `error` set to a WinSock code.
  // Raises ENetClosedSocket when the socket is not allocated.
  virtual int Recv(void* buffer, int size, int& error) = 0;
  // Recv without waiting: -1 with `error` kWsaEwouldblock (10035) when nothing can be received
  // yet. Lets a reader skip the readability wait while data keeps arriving; a transport that
  // cannot tell answers "would block" and is waited on as before.
  virtual int RecvNow(void* buffer, int size, int& error);
  // Returns the bytes sent or -1 with `error` set. Raises ENetClosedSocket when not allocated.
  virtual int Send(const void* buffer, int size, int& error) = 0;

 protected:
  void DoStatus(TNetStatus status, const std::string& argument = {}) {
    if (OnStatus)
      OnStatus(status, argument);
  }
  // One anti-freeze step of a wait, then OnAntiFreezeDone. Either may raise.
  void AntiFreezeStep(bool idle);
};

// One socket and what is known about its two ends.
struct TNetSocketHandle {
  int Handle = -1;
  bool HandleAllocated = false;
  std::string PeerIP;
  int PeerPort = 0;
  std::string IP;
  int Port = 0;
};

class TNetIOHandlerSocket : public TNetIOHandler {
 public:
  ~TNetIOHandlerSocket() override;

  // True: small writes may be delayed and merged (no TCP_NODELAY).
  bool UseNagle = true;
  // Longest slice of the main thread's wait for the connect thread, in ms.
  int ConnectSlice = 125;

  void Open() override;
  void ConnectClient(const std::string& host, int port, const std::string& boundIP, int boundPort,
                     int timeout, int antiFreezeTimeout) override;
  void Close() override;
  bool Connected() override { return fBinding.HandleAllocated; }
  bool Readable(int timeout) override;
  int Recv(void* buffer, int size, int& error) override;
  int RecvNow(void* buffer, int size, int& error) override;
  int Send(const void* buffer, int size, int& error) override;

  const TNetSocketHandle& Binding() const { return fBinding; }

 private:
  void AllocateSocket(const std::string& boundIP, int boundPort);
  void BlockingConnect(std::uint32_t address, int port);
  void ThreadedConnect(std::uint32_t address, int port, int timeout);
  void UpdateBindingAddresses();

  TNetSocketHandle fBinding;
};
