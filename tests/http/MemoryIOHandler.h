// A transport that plays back fixed bytes as the server's side of one connection, in pieces
// of chosen sizes, and then closes. It never blocks, so a parser driven by it cannot hang.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "http/NetExceptions.h"
#include "http/NetIOHandler.h"
#include "http/NetStack.h"

class TMemoryIOHandler : public TNetIOHandler {
 public:
  TMemoryIOHandler(std::string input, std::vector<int> pieceSizes)
      : fInput(std::move(input)), fPieces(std::move(pieceSizes)) {}

  std::string Sent;

  void Open() override {}
  void ConnectClient(const std::string&, int, const std::string&, int, int, int) override {
    // One connection only: a second connect is refused, so a client that repeats ends.
    if (fUsed)
      TNetStack::RaiseSocketError(kWsaEconnrefused);
    fUsed = true;
    fOpen = true;
  }
  void Close() override { fOpen = false; }
  bool Connected() override { return fOpen; }
  bool Readable(int) override {
    if (!fOpen)
      throw ENetClosedSocket(kTextClosedSocket);
    return true;
  }
  int Recv(void* buffer, int size, int&) override {
    if (!fOpen)
      throw ENetClosedSocket(kTextClosedSocket);
    int piece = fPieces.empty() ? size : std::max(fPieces[fNextPiece++ % fPieces.size()], 1);
    const std::size_t n = std::min<std::size_t>(
        {static_cast<std::size_t>(size), static_cast<std::size_t>(piece), fInput.size() - fOffset});
    std::memcpy(buffer, fInput.data() + fOffset, n);
    fOffset += n;
    return static_cast<int>(n);
  }
  int Send(const void* buffer, int size, int&) override {
    if (!fOpen)
      throw ENetClosedSocket(kTextClosedSocket);
    Sent.append(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
    return size;
  }

 private:
  std::string fInput;
  std::vector<int> fPieces;
  std::size_t fNextPiece = 0;
  std::size_t fOffset = 0;
  bool fUsed = false;
  bool fOpen = false;
};
