/*
 * Serves one configured file over HTTP in a selectable way (with Content-Length, until close,
 * chunked, or as 404, 302 or 401), plus a mirror path that always sends the full file with
 * Content-Length. The TTcpServer calls Serve for each connection. Serve copies fConfig and fFaults
 * under fMutex, so SetConfig and SetFaults affect later connections without disturbing ones
 * already running. Serve parses the request head and sends error answers as small HTML pages
 * through SendAnswer. For the body modes it writes the head itself and passes the body to
 * SendBody, which splits it, optionally chunks it, paces it and may cut it short. Start records
 * the address used to build redirect URLs.
 */
#include "tools/simulator/DownloadServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "tools/simulator/HttpExchange.h"
#include "tools/simulator/HttpMessage.h"

namespace sim {

// The match is exact and case-sensitive. On false, mode is left unchanged.
bool ParseDownloadMode(std::string_view text, TDownloadMode& mode) {
  const std::pair<std::string_view, TDownloadMode> kModes[] = {
      {"length", TDownloadMode::Length},   {"close", TDownloadMode::NoLength},
      {"chunked", TDownloadMode::Chunked}, {"404", TDownloadMode::NotFound},
      {"302", TDownloadMode::Redirect},    {"401", TDownloadMode::Unauthorized}};
  for (const auto& [name, value] : kModes) {
    if (name == text) {
      mode = value;
      return true;
    }
  }
  return false;
}

// The same size always gives the same bytes. Only sizes of 2 or more start with "MZ", so sizes 0
// and 1 are pattern bytes only.
std::string GeneratedInstaller(size_t size) {
  std::string content(size, '\0');
  uint32_t state = 0x2545F491;
  for (size_t i = 0; i < size; ++i) {
    // xorshift32: cheap, deterministic, and no run repeats within any realistic file size.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    content[i] = static_cast<char>(state & 0xFF);
  }
  if (size >= 2) {
    content[0] = 'M';
    content[1] = 'Z';
  }
  return content;
}

// The handler captures this. fServer is the last member, so the members Serve reads are
// constructed before it.
TDownloadServer::TDownloadServer(TDownloadConfig config)
    : fConfig(std::move(config)), fServer([this](TConnection& c) { Serve(c); }) {}

uint16_t TDownloadServer::Start(const std::string& address, uint16_t port) {
  fAddress = address == "0.0.0.0" ? "127.0.0.1" : address;
  return fServer.Start(address, port);
}

void TDownloadServer::SetConfig(TDownloadConfig config) {
  std::lock_guard lock(fMutex);
  fConfig = std::move(config);
}

void TDownloadServer::SetFaults(const TFaults& faults) {
  {
    std::lock_guard lock(fMutex);
    fFaults = faults;
  }
  // Refusal is handed to the TCP server outside the lock, because it acts on whether connections
  // are accepted at all.
  fServer.SetRefusing(faults.Refuse);
}

bool TDownloadServer::SendBody(TConnection& connection, std::string_view body, bool chunked,
                               const TDownloadConfig& config, const TFaults& faults) {
  // A broken transfer stops after half of the body, without the closing chunk.
  const size_t total = faults.CloseMidBody ? body.size() / 2 : body.size();
  // A ChunkSize of 0 is treated as 1, so the loop always advances.
  const size_t step = std::max<size_t>(config.ChunkSize, 1);
  size_t sent = 0;
  // The pace follows one schedule from the start of the body (byte n is due at n / rate), so
  // that rounding a single wait down never adds up to a faster transfer.
  const auto start = std::chrono::steady_clock::now();
  while (sent < total) {
    const size_t take = std::min(step, total - sent);
    std::string piece;
    if (chunked) {
      char size[32];
      // Chunk sizes are written in lowercase hex, so a 16384-byte piece is preceded by "4000\r\n".
      std::snprintf(size, sizeof size, "%zx\r\n", take);
      piece = size + std::string(body.substr(sent, take)) + "\r\n";
    } else {
      piece = std::string(body.substr(sent, take));
    }
    if (!connection.WriteAll(piece)) {
      return false;
    }
    sent += take;
    // No wait follows the last piece. For example, at 100000 bytes/s with 16384-byte pieces, the
    // second piece is due 163840 microseconds after start, and the wait is rounded up to whole
    // milliseconds.
    if (config.BytesPerSecond > 0 && sent < total) {
      const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                   sent * 1000000.0 / static_cast<double>(config.BytesPerSecond)));
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          due - std::chrono::steady_clock::now());
      // A false Wait ends the transfer the same way as a failed write.
      if (left.count() > 0 && !connection.Wait(static_cast<int>(left.count()))) {
        return false;
      }
    }
  }
  // The terminating "0\r\n\r\n" is sent only for a complete body, so a cut chunked transfer lacks
  // it.
  if (chunked && !faults.CloseMidBody) {
    return connection.WriteAll("0\r\n\r\n");
  }
  return true;
}

void TDownloadServer::Serve(TConnection& connection) {
  TDownloadConfig config;
  TFaults faults;
  {
    // Takes a snapshot under the lock, so one connection sees a single consistent config and fault
    // set.
    std::lock_guard lock(fMutex);
    config = fConfig;
    faults = fFaults;
  }
  std::string head;
  if (!ReceiveRequestHead(connection, faults, head)) {
    return;
  }
  THttpRequest request;
  THttpResponse response;
  // Every answer closes the connection. In NoLength mode this close is the only end-of-body
  // marker.
  response.Headers["Connection"] = "close";
  auto simplePage = [&](int status, const char* reason) {
    response.Status = status;
    response.Reason = reason;
    response.Headers["Content-Type"] = "text/html; charset=iso-8859-1";
    response.Body = "<html><head><title>" + std::to_string(status) + " " + reason +
                    "</title></head><body><h1>" + reason + "</h1></body></html>\n";
    response.Headers["Content-Length"] = std::to_string(response.Body.size());
  };
  if (ParseRequestHead(head, request) != TRequestParse::Ok) {
    simplePage(400, "Bad Request");
    SendAnswer(connection, faults, SerializeHead("HTTP/1.1", response), response.Body);
    return;
  }
  const bool isHead = request.Method == "HEAD";
  if (request.Method != "GET" && !isHead) {
    simplePage(405, "Method Not Allowed");
    response.Headers["Allow"] = "GET, HEAD";
    SendAnswer(connection, faults, SerializeHead("HTTP/1.1", response), response.Body);
    return;
  }
  // The mirror path, kMirrorPrefix followed by config.Path, ignores config.Mode and always uses
  // Length. Any path other than these two gets 404.
  const bool mirror = request.Path == std::string(kMirrorPrefix) + config.Path;
  TDownloadMode mode = mirror ? TDownloadMode::Length : config.Mode;
  if (!mirror && request.Path != config.Path) {
    mode = TDownloadMode::NotFound;
  }
  switch (mode) {
    case TDownloadMode::NotFound:
      simplePage(404, "Not Found");
      break;
    case TDownloadMode::Redirect:
      simplePage(302, "Found");
      // The default Location points at this server's mirror path, built from fAddress and the
      // bound port.
      response.Headers["Location"] = !config.Location.empty()
                                         ? config.Location
                                         : "http://" + fAddress + ":" + std::to_string(Port()) +
                                               std::string(kMirrorPrefix) + config.Path;
      break;
    case TDownloadMode::Unauthorized:
      simplePage(401, "Unauthorized");
      response.Headers["WWW-Authenticate"] = "Basic realm=\"download\"";
      break;
    default: {
      response.Headers["Content-Type"] = "application/octet-stream";
      if (mode == TDownloadMode::Length) {
        response.Headers["Content-Length"] = std::to_string(config.Content.size());
      } else if (mode == TDownloadMode::Chunked) {
        response.Headers["Transfer-Encoding"] = "chunked";
      }
      // HEAD gets the same headers as GET, including Content-Length, but no body. SendBody's
      // result is not needed, since the connection ends either way.
      if (!connection.WriteAll(SerializeHead("HTTP/1.1", response)) || isHead) {
        return;
      }
      SendBody(connection, config.Content, mode == TDownloadMode::Chunked, config, faults);
      return;
    }
  }
  // For HEAD the error page body is left out, but its Content-Length header still gives the page
  // size.
  SendAnswer(connection, faults, SerializeHead("HTTP/1.1", response),
             isHead ? std::string_view() : std::string_view(response.Body));
}

}  // namespace sim
