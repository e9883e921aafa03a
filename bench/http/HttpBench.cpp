// Download throughput, peak memory and small-request latency of the HTTP client against a real
// lighttpd on loopback, each beside curl on the same files in the same run, and the download
// beside a plain socket loop that reads into huge pages (what this machine allows).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessStatus.h"
#include "framework/Streams.h"
#include "http/NetHTTP.h"
#include "tests/http/Lighttpd.h"

namespace {

constexpr std::size_t kBigFile = 100 * 1000 * 1000;
constexpr std::size_t kMegabyteFile = 1000 * 1000;
constexpr int kSmallRequests = 1000;

TLighttpd& Server() {
  // Stopped by its destructor at exit.
  static std::unique_ptr<TLighttpd> server = [] {
    auto s = std::make_unique<TLighttpd>();
    std::string big(kBigFile, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
      big[i] = static_cast<char>(i * 31 + (i >> 12));
    s->AddFile("pub/big.bin", big);
    s->AddFile("pub/1mb.bin", big.substr(0, kMegabyteFile));
    for (int i = 0; i < 10; ++i)
      s->AddFile("small/" + std::to_string(i) + ".txt", "channel " + std::to_string(i));
    return s;
  }();
  return *server;
}

void Download(benchmark::State& state) {
  const std::string url = Server().Url("/pub/big.bin");
  std::int64_t workEvents = 0;
  double peakOverFileMiB = 0;
  for (auto _ : state) {
    // Peak resident memory is measured per download: the kernel resets it on request.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long baseKiB = ProcStatusKiB("VmRSS:");
    TNetHTTP http;
    http.RecvBufferSize = static_cast<int>(state.range(0));
    http.OnWork = [&](TNetComponent*, TWorkMode, std::int32_t) { ++workEvents; };
    TMemoryStream stream;
    http.Get(url, stream);
    if (stream.Size() != static_cast<std::int64_t>(kBigFile))
      state.SkipWithError("short download");
    const long peakKiB = ProcStatusKiB("VmHWM:");
    peakOverFileMiB = (static_cast<double>(peakKiB - baseKiB) * 1024.0 - kBigFile) / (1 << 20);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBigFile);
  state.counters["work_events"] = static_cast<double>(workEvents) / state.iterations();
  state.counters["peak_over_file_MiB"] = peakOverFileMiB;
}
// The client's default receive size (32768), and a larger one for comparison.
BENCHMARK(Download)->Arg(32768)->Arg(262144)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlDownload(benchmark::State& state) {
  const std::string command = "curl -s -o /dev/null " + Server().Url("/pub/big.bin");
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBigFile);
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1)
      load = -1;
    std::fclose(f);
  }
  return load;
}

// The least a program can do: one connection, the request, then blocking reads of 1 MiB into a
// fresh 2 MiB-aligned mapping marked for huge pages until the server closes. Returns the bytes
// of the answer (head and body).
std::size_t RawSocketDownload(int port, const std::string& path, std::size_t bodySize) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::size_t total = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
      constexpr std::size_t kHuge = 2u << 20;
      const std::size_t length = (bodySize + (64u << 10) + kHuge - 1) / kHuge * kHuge;
      void* raw = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (raw != MAP_FAILED) {
        auto* aligned = reinterpret_cast<char*>(
            (reinterpret_cast<std::uintptr_t>(raw) + kHuge - 1) / kHuge * kHuge);
        ::madvise(aligned, length, MADV_HUGEPAGE);
        for (;;) {
          const ssize_t n =
              ::recv(fd, aligned + total, std::min<std::size_t>(length - total, 1 << 20), 0);
          if (n <= 0)
            break;
          total += static_cast<std::size_t>(n);
        }
        ::munmap(raw, length + kHuge);
      }
    }
  }
  ::close(fd);
  return total;
}

// curl's own transfer time (-w time_total, from its start of the connect to the last byte) and
// the wall time of its whole process, in ms; false when curl fails.
bool CurlTimes(const std::string& url, double& transferMs, double& processMs) {
  const std::string command = "curl -s -o /dev/null -w '%{time_total}' " + url;
  const auto start = std::chrono::steady_clock::now();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return false;
  double seconds = -1;
  const int fields = std::fscanf(pipe, "%lf", &seconds);
  const int status = ::pclose(pipe);
  processMs = Milliseconds(std::chrono::steady_clock::now() - start);
  transferMs = seconds * 1000;
  return fields == 1 && status == 0;
}

// The client, curl and the socket loop on one file, interleaved within every iteration (the
// order rotates), so that all of them see the same load. Counters are medians in ms; "ratio"
// counters are curl's transfer time divided by the other's time (above 1: faster than curl).
void SideBySide(benchmark::State& state) {
  const bool big = state.range(0) != 0;
  const std::size_t size = big ? kBigFile : kMegabyteFile;
  const std::string path = big ? "/pub/big.bin" : "/pub/1mb.bin";
  const std::string url = Server().Url(path);
  const int port = std::atoi(url.substr(url.rfind(':') + 1).c_str());
  std::vector<double> client, client256, raw, curl, curlProcess, loads;
  using Clock = std::chrono::steady_clock;
  std::size_t turn = 0;
  for (auto _ : state) {
    loads.push_back(LoadAverage());
    std::function<void()> runs[] = {
        [&] {
          TNetHTTP http;
          std::int64_t events = 0;
          http.OnWork = [&](TNetComponent*, TWorkMode, std::int32_t) { ++events; };
          TMemoryStream stream;
          const auto start = Clock::now();
          http.Get(url, stream);
          client.push_back(Milliseconds(Clock::now() - start));
          if (stream.Size() != static_cast<std::int64_t>(size) ||
              events != static_cast<std::int64_t>((size + 32767) / 32768))
            state.SkipWithError("client download short or counted wrongly");
        },
        [&] {
          TNetHTTP http;
          http.RecvBufferSize = 262144;
          TMemoryStream stream;
          const auto start = Clock::now();
          http.Get(url, stream);
          client256.push_back(Milliseconds(Clock::now() - start));
        },
        [&] {
          const auto start = Clock::now();
          if (RawSocketDownload(port, path, size) < size)
            state.SkipWithError("socket loop short");
          raw.push_back(Milliseconds(Clock::now() - start));
        },
        [&] {
          double transfer = 0, process = 0;
          if (!CurlTimes(url, transfer, process))
            state.SkipWithError("curl failed");
          curl.push_back(transfer);
          curlProcess.push_back(process);
        },
    };
    constexpr std::size_t kRuns = std::size(runs);
    for (std::size_t i = 0; i < kRuns; ++i)
      runs[(turn + i) % kRuns]();
    ++turn;
  }
  const double curlMs = Median(curl);
  state.counters["client_ms"] = Median(client);
  state.counters["client_256k_ms"] = Median(client256);
  state.counters["socket_loop_ms"] = Median(raw);
  state.counters["curl_transfer_ms"] = curlMs;
  state.counters["curl_process_ms"] = Median(curlProcess);
  state.counters["ratio_client"] = curlMs / Median(client);
  state.counters["ratio_socket_loop"] = curlMs / Median(raw);
  state.counters["client_over_loop"] = Median(client) / Median(raw);
  state.counters["load"] = Median(loads);
}
// 100 MB and 1 MB.
BENCHMARK(SideBySide)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SideBySide)->Arg(0)->Iterations(61)->Unit(benchmark::kMillisecond)->UseRealTime();

void SmallGets(benchmark::State& state) {
  std::string urls[10];
  for (int i = 0; i < 10; ++i)
    urls[i] = Server().Url("/small/" + std::to_string(i) + ".txt");
  for (auto _ : state) {
    TNetHTTP http;
    int connects = 0;
    http.OnConnected = [&](TNetTCPClient*) { ++connects; };
    for (int i = 0; i < kSmallRequests; ++i)
      benchmark::DoNotOptimize(http.Get(urls[i % 10]));
    if (connects != 1)
      state.SkipWithError("connection not reused");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSmallRequests);
}
BENCHMARK(SmallGets)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlSmallGets(benchmark::State& state) {
  const std::string config = "/tmp/p1-curl-small.cfg";
  {
    std::ofstream out(config);
    for (int i = 0; i < kSmallRequests; ++i) {
      out << "url = \"" << Server().Url("/small/" + std::to_string(i % 10) + ".txt")
          << "\"\noutput = \"/dev/null\"\n";
    }
  }
  const std::string command = "curl -s -K " + config;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("curl failed");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSmallRequests);
  std::remove(config.c_str());
}
BENCHMARK(CurlSmallGets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
