// A blocking TCP connection with buffered reading and writing, line reads, counted stream
// reads and disconnect detection, and the client that connects it to a host and port.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Streams.h"
#include "http/NetComponent.h"
#include "http/NetIOHandler.h"

enum TNetMaxLineAction { maException, maSplit };

// A content length never reserves more than this much of a stream in advance; the rest grows
// as the bytes arrive, so a peer cannot make us allocate what it never sends.
inline constexpr std::int64_t kNetMaxPresize = 4 * 1024 * 1024;
// The most that one receive call of a body read asks for. Reads of the receive size (32 KiB by
// default) cost a wait and a call each; a body arrives faster in large reads. The work events
// still come one per receive-size block.
inline constexpr std::int64_t kNetBodyRead = 1024 * 1024;

class TNetTCPConnection : public TNetComponent {
 public:
  TNetTCPConnection();
  ~TNetTCPConnection() override;

  // Longest wait for incoming data in ms; 0 waits without limit.
  int ReadTimeout = 0;
  // Bytes asked for per receive call; also the largest block of a counted stream read.
  int RecvBufferSize = 32768;
  int SendBufferSize = 32768;
  // Longest line a line read accepts, terminator excluded; 0 means no limit.
  int MaxLineLength = 16384;
  TNetMaxLineAction MaxLineAction = maException;

  std::function<void(TNetTCPConnection* sender, TNetStatus status, const std::string& text)>
      OnStatus;
  std::function<void(TNetTCPConnection* sender)> OnDisconnected;

  TNetIOHandler* IOHandler() const { return fHandler; }
  // Uses a transport that the caller keeps; an owned one is freed.
  void SetIOHandler(TNetIOHandler* handler);

  virtual void Disconnect();
  // Checks for a close by the server without raising, then reports whether the socket is open.
  bool Connected();
  // A close by the server closes the socket here. With `raise`, a closed connection raises
  // ENetConnClosedGracefully when nothing is buffered or `ignoreBuffer` is set.
  void CheckForDisconnect(bool raise = true, bool ignoreBuffer = false);
  // Receives once into the input buffer. `timeout` -1 is ReadTimeout; returns the bytes
  // received, 0 when closed, -1 on a time-out without `raiseOnTimeout`.
  int ReadFromStack(bool raiseIfDisconnected = true, int timeout = -1, bool raiseOnTimeout = true);
  // Waits until data can be read, at most `timeout` ms (kNetInfinite: no limit), pumping
  // messages through the anti-freeze between slices.
  bool Readable(int timeout);
  // One read wait of 1 ms that raises nothing: a close or a reset by the server only marks the
  // connection closed.
  void PollForClose();

  // The next line without its terminator (and without a CR before an LF terminator).
  // `maxLength` -1 stands for MaxLineLength.
  std::string ReadLn(char terminator = '\n', int timeout = -1, int maxLength = -1);
  // Blocks until n bytes are buffered and moves them out.
  void ReadBuffer(void* buffer, std::size_t n);
  // Appends `count` bytes (or, with `untilClose`, everything until the server closes) to the
  // stream at its position, with work events. A close before `count` bytes keeps what arrived
  // in the stream and raises ENetConnClosedGracefully. With `untilClose` a `count` of 0 or more
  // is the most that is read; the read then also ends once that many bytes have arrived.
  void ReadStream(TStream& stream, std::int64_t count = -1, bool untilClose = false);

  void Write(const std::string& text);
  void WriteLn(const std::string& text = {});
  void WriteBuffer(const void* buffer, std::size_t size);
  // Collects writes until CloseWriteBuffer (or until `threshold` bytes, when positive).
  void OpenWriteBuffer(int threshold = -1);
  void CloseWriteBuffer();
  void CancelWriteBuffer();

  std::size_t InputBufferSize() const { return fInputEnd - fInputBegin; }
  bool ClosedGracefully() const { return fClosedGracefully; }

 protected:
  void DoStatus(TNetStatus status, const std::string& argument = {});
  // Runs after every anti-freeze step of a wait. Handlers run inside the step, and one of them
  // may have started a further request on this connection; a client that keeps track of its
  // requests raises here to end the waiting one before it touches the connection again.
  virtual void AfterAntiFreeze() {}
  // Steps of a connect shared with the client: a transport, opened, empty buffers.
  void PrepareTransport();
  void CloseSocket();
  void ClearInputBuffer();
  // Removes n bytes from the front of the input buffer; counts them as read work.
  void RemoveInput(std::size_t n);
  const char* InputData() const { return fInput.data() + fInputBegin; }

  std::unique_ptr<TNetIOHandler> fOwnedHandler;
  TNetIOHandler* fHandler = nullptr;

 private:
  bool WaitOnce(int timeout);
  // One anti-freeze step of a wait, then AfterAntiFreeze.
  void AntiFreezeStep(bool idle);
  // ReadFromStack receiving into `target` (up to `size` bytes) instead of the input buffer.
  int Receive(bool raiseIfDisconnected, int timeout, bool raiseOnTimeout, char* target, int size);
  // The rest of a body read straight into a memory stream (nothing may be buffered), counted in
  // blocks of `block` bytes.
  void ReceiveDirect(TMemoryStream& stream, std::int64_t remaining, std::int64_t block,
                     bool untilClose);
  void SendBytes(const char* data, std::size_t size);
  void ReadStreamBody(TStream& stream, std::int64_t count, bool untilClose);

  std::vector<char> fInput;
  std::size_t fInputBegin = 0;
  std::size_t fInputEnd = 0;
  // Where the next terminator search continues, relative to fInputBegin.
  std::size_t fSearchFrom = 0;
  bool fClosedGracefully = false;
  bool fWriteBufferOpen = false;
  int fWriteThreshold = -1;
  std::string fWriteBuffer;
};

class TNetTCPClient : public TNetTCPConnection {
 public:
  std::string Host;
  int Port = 0;
  std::string BoundIP;
  int BoundPort = 0;
  // The connect time-out used on the main thread with the anti-freeze when none is given.
  int AntiFreezeConnectTimeout = 120000;
  std::function<void(TNetTCPClient* sender)> OnConnected;

  // Connects to Host:Port; `timeout` in ms, -1 and 0 meaning none given.
  void Connect(int timeout = -1);
};
