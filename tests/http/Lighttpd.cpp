/*
 * Runs a real lighttpd as a child process for tests. The constructor makes a temporary work
 * directory holding the document root and a users file, fills the placeholders of the
 * configuration template, starts lighttpd in the foreground and waits until its port accepts
 * connections. AddFile and Url work against that running server, and the destructor stops and
 * reaps the child and deletes the directory.
 */
#include "Lighttpd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef P1_LIGHTTPD_CONF
#error "P1_LIGHTTPD_CONF must name lighttpd.conf.in"
#endif

namespace {

// Binding to port 0 lets the kernel choose an unused loopback port, and getsockname reads the
// chosen number back. The socket is closed before returning so that lighttpd can bind the same
// port.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A successful connect means lighttpd is already listening; the constructor polls with this to
// know the server is ready.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // After each replacement the search resumes behind the inserted text, so a replacement that
  // itself contains `from` is not scanned again and cannot loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

TLighttpd::TLighttpd(const std::string& users) {
  // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must be a writable array and
  // not a string literal.
  char pattern[] = "/tmp/p1-lighttpd-XXXXXX";
  if (::mkdtemp(pattern) == nullptr)
    throw std::runtime_error("mkdtemp");
  fWorkDir = pattern;
  std::filesystem::create_directories(DocumentRoot());
  std::ofstream(fWorkDir + "/users") << users;

  std::ifstream in(P1_LIGHTTPD_CONF);
  std::stringstream config;
  config << in.rdbuf();
  std::string text = config.str();
  // An empty result means the template named at build time could not be read or holds nothing.
  if (text.empty())
    throw std::runtime_error("missing lighttpd.conf.in");
  fPort = FreeLoopbackPort();
  ReplaceAll(text, "@DOCROOT@", DocumentRoot());
  ReplaceAll(text, "@WORKDIR@", fWorkDir);
  ReplaceAll(text, "@PORT@", std::to_string(fPort));
  const std::string configPath = fWorkDir + "/lighttpd.conf";
  std::ofstream(configPath) << text;

  // In the child, -D keeps lighttpd in the foreground, so fPid is the server process itself and
  // the destructor can signal it. _exit(127) ends a child whose exec failed, so it never runs on
  // as a copy of the test.
  fPid = ::fork();
  if (fPid == 0) {
    ::execl("/usr/sbin/lighttpd", "lighttpd", "-D", "-f", configPath.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (fPid < 0)
    throw std::runtime_error("fork");
  // Up to 500 tries 10 ms apart give the server about five seconds to start listening.
  for (int i = 0; i < 500; ++i) {
    if (Accepts(fPort))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("lighttpd did not start on port " + std::to_string(fPort));
}

// waitpid reaps the terminated child. The error_code overload keeps remove_all from throwing
// inside the destructor.
TLighttpd::~TLighttpd() {
  if (fPid > 0) {
    ::kill(fPid, SIGTERM);
    int status = 0;
    ::waitpid(fPid, &status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(fWorkDir, ignored);
}

void TLighttpd::AddFile(const std::string& relativePath, const std::string& content) {
  // relativePath may name folders; for example "pub/vlc.exe" creates docroot/pub first. Binary
  // mode writes the bytes unchanged.
  const std::filesystem::path path = std::filesystem::path(DocumentRoot()) / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string TLighttpd::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(fPort) + path;
}
