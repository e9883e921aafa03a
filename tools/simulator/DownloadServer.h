// A stand-in for the player maker's download server: it serves the installer at its path in a
// chosen way (with or without Content-Length, chunked, or an error status) so that the update
// window can be tried against every answer it may meet.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/simulator/Faults.h"
#include "tools/simulator/TcpServer.h"

namespace sim {

constexpr std::string_view kInstallerPath = "/pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe";
// A redirect points here by default; this path always answers with Content-Length.
constexpr std::string_view kMirrorPrefix = "/mirror";

enum class TDownloadMode {
  Length,        // 200 with Content-Length
  NoLength,      // 200, the body ends when the connection closes
  Chunked,       // 200 with Transfer-Encoding: chunked
  NotFound,      // 404
  Redirect,      // 302 with Location
  Unauthorized,  // 401 with WWW-Authenticate
};

// Parses "length", "close", "chunked", "404", "302", "401"; false for anything else.
bool ParseDownloadMode(std::string_view text, TDownloadMode& mode);

struct TDownloadConfig {
  std::string Path = std::string(kInstallerPath);
  std::string Content;  // the file served
  TDownloadMode Mode = TDownloadMode::Length;
  size_t ChunkSize = 16 * 1024;  // chunk size in chunked mode, write size otherwise
  size_t BytesPerSecond = 0;     // 0: as fast as the connection takes it
  std::string Location;          // for Redirect; empty: the mirror path on this server
};

// Deterministic stand-in content of `size` bytes ("MZ" and then a byte pattern).
std::string GeneratedInstaller(size_t size);

class TDownloadServer {
 public:
  explicit TDownloadServer(TDownloadConfig config);

  uint16_t Start(const std::string& address, uint16_t port);
  void Stop() { fServer.Stop(); }
  uint16_t Port() const { return fServer.Port(); }

  void SetConfig(TDownloadConfig config);
  void SetFaults(const TFaults& faults);

 private:
  void Serve(TConnection& connection);
  bool SendBody(TConnection& connection, std::string_view body, bool chunked,
                const TDownloadConfig& config, const TFaults& faults);

  std::mutex fMutex;
  TDownloadConfig fConfig;
  TFaults fFaults;
  std::string fAddress;
  TTcpServer fServer;
};

}  // namespace sim
