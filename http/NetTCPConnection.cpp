#include "http/NetTCPConnection.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"
#include "http/NetStack.h"

namespace {

// Consumed bytes are skipped by an offset until this many have accumulated.
constexpr std::size_t kCompactAfter = 32768;

}  // namespace

TNetTCPConnection::TNetTCPConnection() = default;

// An owned transport closes its socket when it is freed; a transport set by the caller is the
// caller's to close.
TNetTCPConnection::~TNetTCPConnection() = default;

void TNetTCPConnection::SetIOHandler(TNetIOHandler* handler) {
  if (fOwnedHandler && fOwnedHandler.get() != handler) {
    fOwnedHandler->Close();
    fOwnedHandler.reset();
  }
  fHandler = handler;
}

void TNetTCPConnection::DoStatus(TNetStatus status, const std::string& argument) {
  if (OnStatus)
    OnStatus(this, status, NetStatusText(status, argument));
}

void TNetTCPConnection::PrepareTransport() {
  if (fHandler == nullptr) {
    fOwnedHandler = std::make_unique<TNetIOHandlerSocket>();
    fHandler = fOwnedHandler.get();
  } else if (fHandler->Connected()) {
    throw ENetAlreadyConnected(kTextAlreadyConnected);
  }
  fHandler->OnStatus = [this](TNetStatus status, const std::string& argument) {
    DoStatus(status, argument);
  };
  fHandler->OnAntiFreezeDone = [this] { AfterAntiFreeze(); };
  fHandler->Open();
  ClearInputBuffer();
  fClosedGracefully = false;
}

void TNetTCPConnection::CloseSocket() {
  if (fHandler != nullptr)
    fHandler->Close();
}

void TNetTCPConnection::Disconnect() {
  fWriteBufferOpen = false;
  fWriteBuffer.clear();
  if (fHandler != nullptr && fHandler->Connected()) {
    DoStatus(hsDisconnecting);
    fHandler->Close();
    fClosedGracefully = true;
    // The owned transport stays for the next connect: a handler that runs nested inside a
    // wait of this connection may disconnect it, and the wait still holds the transport.
    if (OnDisconnected)
      OnDisconnected(this);
    DoStatus(hsDisconnected);
  }
}

void TNetTCPConnection::CheckForDisconnect(bool raise, bool ignoreBuffer) {
  bool closed;
  if (fClosedGracefully) {
    if (fHandler != nullptr && fHandler->Connected()) {
      fHandler->Close();
      DoStatus(hsDisconnected);
      if (OnDisconnected)
        OnDisconnected(this);
    }
    closed = true;
  } else {
    closed = fHandler == nullptr || !fHandler->Connected();
  }
  if (closed && raise && (InputBufferSize() == 0 || ignoreBuffer)) {
    throw ENetConnClosedGracefully(kTextConnClosedGracefully);
  }
}

bool TNetTCPConnection::Connected() {
  CheckForDisconnect(false);
  return fHandler != nullptr && fHandler->Connected();
}

bool TNetTCPConnection::WaitOnce(int timeout) {
  if (fHandler == nullptr || !fHandler->Connected()) {
    throw ENetConnClosedGracefully(kTextConnClosedGracefully);
  }
  const bool readable = fHandler->Readable(timeout);
  AntiFreezeStep(!readable);
  return readable;
}

void TNetTCPConnection::AntiFreezeStep(bool idle) {
  TNetAntiFreezeBase::DoProcess(idle);
  AfterAntiFreeze();
}

bool TNetTCPConnection::Readable(int timeout) {
  if (fHandler == nullptr || !fHandler->Connected()) {
    throw ENetConnClosedGracefully(kTextConnClosedGracefully);
  }
  if (TNetAntiFreezeBase::ShouldUse() && TNetAntiFreezeBase::Current()->IdleTimeOut > 0) {
    if (timeout == kNetInfinite) {
      // The anti-freeze may go away in a handler that runs during a slice; re-checked each time.
      while (TNetAntiFreezeBase::ShouldUse() && TNetAntiFreezeBase::Current()->IdleTimeOut > 0) {
        if (WaitOnce(TNetAntiFreezeBase::Current()->IdleTimeOut))
          return true;
      }
      return WaitOnce(kNetInfinite);
    }
    const int idle = TNetAntiFreezeBase::Current()->IdleTimeOut;
    if (timeout > idle) {
      // The remainder first, then whole slices: the last wait is always one slice long.
      const int slices = (timeout - 1) / idle;
      if (WaitOnce(timeout - slices * idle))
        return true;
      for (int i = 0; i < slices; ++i) {
        if (WaitOnce(idle))
          return true;
      }
      return false;
    }
  }
  return WaitOnce(timeout);
}

int TNetTCPConnection::ReadFromStack(bool raiseIfDisconnected, int timeout, bool raiseOnTimeout) {
  return Receive(raiseIfDisconnected, timeout, raiseOnTimeout, nullptr, 0);
}

int TNetTCPConnection::Receive(bool raiseIfDisconnected, int timeout, bool raiseOnTimeout,
                               char* target, int size) {
  if (timeout == -1)
    timeout = ReadTimeout;
  if (timeout == 0)
    timeout = kNetInfinite;
  CheckForDisconnect(raiseIfDisconnected);
  if (fHandler == nullptr || !fHandler->Connected()) {
    if (raiseIfDisconnected)
      throw ENetNotConnected(kTextNotConnected);
    return 0;
  }
  // A body read names its size (a large block, never past the body) and first takes what has
  // already arrived without a readability wait: while data keeps coming, each read is one call.
  const bool body = size > 0;
  const int want = body ? size : std::max(RecvBufferSize, 1);
  int received = 0;
  do {
    char* destination = target;
    if (destination == nullptr) {
      // Compact once enough consumed bytes have accumulated, then make room at the end.
      if (fInputBegin > 0 && (fInputBegin >= kCompactAfter || fInputBegin == fInputEnd)) {
        std::memmove(fInput.data(), fInput.data() + fInputBegin, fInputEnd - fInputBegin);
        fInputEnd -= fInputBegin;
        fInputBegin = 0;
      }
      if (fInput.size() < fInputEnd + static_cast<std::size_t>(want))
        fInput.resize(fInputEnd + static_cast<std::size_t>(want));
      destination = fInput.data() + fInputEnd;
    }
    int error = 0;
    received = -1;
    if (body) {
      // The step that a wait which finds data ready runs; it comes first so that whatever it
      // raises leaves no received byte unaccounted.
      AntiFreezeStep(false);
      received = fHandler->RecvNow(destination, want, error);
    }
    if (received < 0 && (!body || error == kWsaEwouldblock)) {
      if (!Readable(timeout)) {
        if (raiseOnTimeout)
          throw ENetReadTimeout(kTextReadTimeout);
        return -1;
      }
      error = 0;
      received = fHandler->Recv(destination, want, error);
    }
    if (received == 0)
      fClosedGracefully = true;
    if (received < 0) {
      if (error == kWsaEshutdown || error == kWsaEconnaborted) {
        CloseSocket();
        if (InputBufferSize() == 0 && target == nullptr)
          TNetStack::RaiseSocketError(error);
        received = 0;
      } else {
        TNetStack::RaiseSocketError(error);
      }
    }
    if (target == nullptr)
      fInputEnd += static_cast<std::size_t>(received);
    else if (received > 0)
      return received;
    CheckForDisconnect(raiseIfDisconnected);
  } while (received == 0 && fHandler->Connected());
  return received;
}

void TNetTCPConnection::PollForClose() {
  if (fHandler == nullptr || !fHandler->Connected())
    return;
  try {
    ReadFromStack(false, 1, false);
  } catch (const ENetConnClosedGracefully&) {
  } catch (const ENetSocketError&) {
    // A reset of an idle connection (or any other receive error) only means that the server
    // has gone: the connection counts as closed, and the caller connects anew.
    fClosedGracefully = true;
    CheckForDisconnect(false);
  }
}

void TNetTCPConnection::ClearInputBuffer() {
  fInputBegin = 0;
  fInputEnd = 0;
  fSearchFrom = 0;
}

void TNetTCPConnection::RemoveInput(std::size_t n) {
  fInputBegin += n;
  fSearchFrom = 0;
  if (fInputBegin == fInputEnd) {
    fInputBegin = 0;
    fInputEnd = 0;
  }
  DoWork(wmRead, static_cast<std::int64_t>(n));
}

std::string TNetTCPConnection::ReadLn(char terminator, int timeout, int maxLength) {
  const std::size_t limit =
      static_cast<std::size_t>(std::max(maxLength == -1 ? MaxLineLength : maxLength, 0));
  for (;;) {
    const std::size_t size = InputBufferSize();
    const char* data = InputData();
    const void* found = fSearchFrom < size
                            ? std::memchr(data + fSearchFrom, terminator, size - fSearchFrom)
                            : nullptr;
    const std::size_t position =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    fSearchFrom = size;
    // The terminator's offset is the line length counted with a CR before an LF.
    if (limit != 0 && position > limit) {
      if (MaxLineAction == maException) {
        throw ENetReadLnMaxLineLengthExceeded(kTextMaxLineLengthExceeded);
      }
      std::string line(data, limit);
      RemoveInput(limit);
      return line;
    }
    if (found != nullptr) {
      std::size_t length = position;
      if (terminator == '\n' && length > 0 && data[length - 1] == '\r')
        --length;
      std::string line(data, length);
      RemoveInput(position + 1);
      return line;
    }
    CheckForDisconnect(true, false);
    // With an explicit time-out a wait without data ends the read with an empty line.
    if (ReadFromStack(true, timeout, timeout == -1) < 0)
      return {};
  }
}

void TNetTCPConnection::ReadBuffer(void* buffer, std::size_t n) {
  while (InputBufferSize() < n) {
    ReadFromStack(true, -1, true);
    CheckForDisconnect(true, true);
  }
  std::memcpy(buffer, InputData(), n);
  RemoveInput(n);
}

void TNetTCPConnection::ReadStream(TStream& stream, std::int64_t count, bool untilClose) {
  if (count == -1 && !untilClose) {
    std::uint32_t networkOrder = 0;
    ReadBuffer(&networkOrder, sizeof networkOrder);
    count = static_cast<std::int32_t>(ntohl(networkOrder));
  }
  if (count >= 0 && !untilClose) {
    const std::int64_t position = stream.Position();
    const std::int64_t wanted = position + std::min(count, kNetMaxPresize);
    if (stream.Size() < wanted) {
      stream.SetSize(wanted);
      stream.SetPosition(position);
    }
  }
  BeginWork(wmRead, untilClose ? 0 : std::max<std::int64_t>(count, 0));
  try {
    ReadStreamBody(stream,
                   untilClose && count < 0 ? std::numeric_limits<std::int64_t>::max() : count,
                   untilClose);
  } catch (...) {
    EndWork(wmRead);
    if (stream.Size() > stream.Position())
      stream.SetSize(stream.Position());
    throw;
  }
  EndWork(wmRead);
  if (stream.Size() > stream.Position())
    stream.SetSize(stream.Position());
}

void TNetTCPConnection::ReadStreamBody(TStream& stream, std::int64_t remaining, bool untilClose) {
  auto moveBuffered = [&](std::int64_t most) {
    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(InputBufferSize()), most);
    if (n <= 0)
      return std::int64_t{0};
    stream.WriteBuffer(InputData(), n);
    RemoveInput(static_cast<std::size_t>(n));
    return n;
  };
  remaining -= moveBuffered(remaining);
  const std::int64_t block = std::min<std::int64_t>(remaining, std::max(RecvBufferSize, 1));
  if (remaining > 0 && InputBufferSize() == 0) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
      ReceiveDirect(*memory, remaining, block, untilClose);
      return;
    }
  }
  while (remaining > 0 && Connected()) {
    const std::int64_t n = std::min(remaining, block);
    try {
      while (InputBufferSize() < static_cast<std::size_t>(n)) {
        // Large reads, but never past the body: what follows it stays in the socket.
        const std::int64_t ask = std::max<std::int64_t>(
            std::min<std::int64_t>(remaining - static_cast<std::int64_t>(InputBufferSize()),
                                   kNetBodyRead),
            1);
        Receive(true, -1, true, nullptr, static_cast<int>(ask));
        CheckForDisconnect(true, true);
      }
    } catch (const ENetConnClosedGracefully&) {
      // The bytes of an unfinished block arrived all the same: they are kept.
      remaining -= moveBuffered(remaining);
      if (untilClose)
        return;
      throw;
    }
    remaining -= moveBuffered(n);
  }
  if (remaining > 0 && !untilClose)
    throw ENetConnClosedGracefully(kTextConnClosedGracefully);
}

void TNetTCPConnection::ReceiveDirect(TMemoryStream& stream, std::int64_t remaining,
                                      std::int64_t block, bool untilClose) {
  // The bytes go from the socket straight to their place in the stream, in reads of up to
  // kNetBodyRead. The work is still counted in blocks: a block is taken into the stream and
  // counted once all of it has arrived, exactly as when every block is a read of its own.
  std::int64_t pending = 0;  // received into the window, not yet a whole block
  auto takeBlocks = [&] {
    for (;;) {
      const std::int64_t n = std::min(remaining, block);
      if (n <= 0 || pending < n)
        return;
      stream.Commit(n);
      pending -= n;
      remaining -= n;
      DoWork(wmRead, n);
    }
  };
  // What arrived of an unfinished block is kept and counted when the read ends early.
  auto takeRest = [&] {
    if (pending <= 0)
      return;
    stream.Commit(pending);
    remaining -= pending;
    const std::int64_t n = pending;
    pending = 0;
    DoWork(wmRead, n);
  };
  try {
    while (remaining > 0 && Connected()) {
      const std::int64_t ask = std::min(remaining - pending, kNetBodyRead);
      char* window = reinterpret_cast<char*>(stream.WriteWindow(pending + ask)) + pending;
      const int received = Receive(true, -1, true, window, static_cast<int>(ask));
      if (received <= 0) {
        CheckForDisconnect(true, true);
        continue;
      }
      pending += received;
      takeBlocks();
    }
  } catch (const ENetConnClosedGracefully&) {
    takeRest();
    if (untilClose)
      return;
    throw;
  } catch (...) {
    takeRest();
    throw;
  }
  takeRest();
  if (remaining > 0 && !untilClose)
    throw ENetConnClosedGracefully(kTextConnClosedGracefully);
}

void TNetTCPConnection::Write(const std::string& text) {
  WriteBuffer(text.data(), text.size());
}

void TNetTCPConnection::WriteLn(const std::string& text) {
  Write(text + "\r\n");
}

void TNetTCPConnection::WriteBuffer(const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  if (fWriteBufferOpen) {
    fWriteBuffer.append(data, size);
    if (fWriteThreshold > 0 && fWriteBuffer.size() >= static_cast<std::size_t>(fWriteThreshold)) {
      std::string pending;
      pending.swap(fWriteBuffer);
      SendBytes(pending.data(), pending.size());
    }
    return;
  }
  SendBytes(data, size);
}

void TNetTCPConnection::OpenWriteBuffer(int threshold) {
  fWriteBufferOpen = true;
  fWriteThreshold = threshold;
  fWriteBuffer.clear();
}

void TNetTCPConnection::CloseWriteBuffer() {
  std::string pending;
  pending.swap(fWriteBuffer);
  fWriteBufferOpen = false;
  SendBytes(pending.data(), pending.size());
}

void TNetTCPConnection::CancelWriteBuffer() {
  fWriteBufferOpen = false;
  fWriteBuffer.clear();
}

void TNetTCPConnection::SendBytes(const char* data, std::size_t size) {
  if (fHandler == nullptr || !fHandler->Connected())
    throw ENetNotConnected(kTextNotConnected);
  while (size > 0) {
    const int chunk =
        static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
    int error = 0;
    const int sent = fHandler->Send(data, chunk, error);
    AntiFreezeStep(false);
    if (sent < 0) {
      if (error == kWsaEshutdown || error == kWsaEconnaborted || error == kWsaEconnreset) {
        CloseSocket();
      }
      TNetStack::RaiseSocketError(error);
    }
    if (sent == 0)
      fClosedGracefully = true;
    CheckForDisconnect(true);
    DoWork(wmWrite, sent);
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
}

void TNetTCPClient::Connect(int timeout) {
  PrepareTransport();
  try {
    fHandler->ConnectClient(Host, Port, BoundIP, BoundPort, timeout, AntiFreezeConnectTimeout);
    DoStatus(hsConnected);
    if (OnConnected)
      OnConnected(this);
  } catch (const ENetRequestSuperseded&) {
    // The transport is the newer request's now: its socket is not this connect's to close.
    throw;
  } catch (...) {
    CloseSocket();
    throw;
  }
}
