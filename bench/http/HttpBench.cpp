// Download throughput, peak memory and small-request latency of the HTTP client against a real
// lighttpd on loopback, each beside curl on the same files in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/ProcessStatus.h"
#include "framework/Streams.h"
#include "http/NetHTTP.h"
#include "tests/http/Lighttpd.h"

namespace {

constexpr std::size_t kBigFile = 100 * 1000 * 1000;
constexpr int kSmallRequests = 1000;

TLighttpd& Server() {
  // Stopped by its destructor at exit.
  static std::unique_ptr<TLighttpd> server = [] {
    auto s = std::make_unique<TLighttpd>();
    std::string big(kBigFile, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
      big[i] = static_cast<char>(i * 31 + (i >> 12));
    s->AddFile("pub/big.bin", big);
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
