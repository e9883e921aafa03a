// An Enigma 2 receiver: from the page's zap request (what a click on a channel sends) to the new
// name in the status label, on the headless screen against the simulator's Enigma 2
// personality, and beside it the simulator's own answer time for the three requests of that
// chain (the zap, the stream playlist, the current service), so that the client's share shows
// as the difference. The player restart is part of the chain, as in the Enigma 1 benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/Enigma2Answers.h"
#include "framework/TWebBrowser.h"
#include "http/NetHTTP.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "tests/app/ReceiverSession.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TEnigma2BenchSession {
  TEnigma2BenchSession() {
    sim::TSimulatorConfig config;
    config.Enigma2 = true;
    config.EnableDownload = false;
    session = std::make_unique<TReceiverSession>(config);
    session->Connect(session->Address(), "dreambox");
    session->PumpUntil([&] {
      return !session->Completions().empty() && !session->HeadlessWeb1()->Busy();
    });
    channels = E2PageChannels(session->HeadlessWeb1()->Document());
  }
  std::unique_ptr<TReceiverSession> session;
  std::vector<TE2PageChannel> channels;
};

TEnigma2BenchSession& Session() {
  static TEnigma2BenchSession s;
  return s;
}

void Enigma2ZapToLabel(benchmark::State& state) {
  TEnigma2BenchSession& b = Session();
  TReceiverSession& s = *b.session;
  THeadlessBrowserView& view = *s.HeadlessWeb1();
  size_t next = 0;
  // When the notice reaches web1's handler.
  Clock::time_point delivered;
  TResourceLoadedEvent handler = s.Form().web1->OnResourceLoaded;
  s.Form().web1->OnResourceLoaded = [&delivered, handler](TObject* sender, const std::string& url) {
    delivered = Clock::now();
    handler(sender, url);
  };
  double deliverySeconds = 0, handlerSeconds = 0;
  for (auto _ : state) {
    const TE2PageChannel& channel = b.channels[next++ % b.channels.size()];
    const size_t before = s.Resources().size();
    const auto start = Clock::now();
    view.ScriptRequest(E2ZapRequest(channel));
    const bool done = s.PumpUntil([&] { return s.Resources().size() > before; }, 10000);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    deliverySeconds += std::chrono::duration<double>(delivered - start).count();
    handlerSeconds += std::chrono::duration<double>(end - delivered).count();
    if (!done || s.Resources().back().failed || s.StatusCaption() != "  " + channel.name) {
      state.SkipWithError("the label does not show the channel");
      break;
    }
  }
  s.Form().web1->OnResourceLoaded = handler;
  // Milliseconds per zap: until the notice reached the handler (the page's zap request and its
  // delivery through the loop), and in the handler (stream playlist, playlist file, player
  // restart, label repaint, current service).
  const double n = static_cast<double>(state.iterations());
  state.counters["delivery_ms"] = n > 0 ? deliverySeconds * 1000 / n : 0;
  state.counters["handler_ms"] = n > 0 ? handlerSeconds * 1000 / n : 0;
}
BENCHMARK(Enigma2ZapToLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same three requests from a plain client on one kept-alive connection.
void Enigma2SimulatorAnswers(benchmark::State& state) {
  TEnigma2BenchSession& b = Session();
  TReceiverSession& s = *b.session;
  TNetHTTP http;
  http.Request().BasicAuthentication = true;
  const std::string base = "http://root:dreambox@" + s.Address();
  size_t next = 0;
  for (auto _ : state) {
    const TE2PageChannel& channel = b.channels[next++ % b.channels.size()];
    http.Get(base + E2ZapRequest(channel));
    benchmark::DoNotOptimize(
        http.Get(base + "/web/stream.m3u?ref=" + EncodeReference(channel.reference)));
    benchmark::DoNotOptimize(http.Get(base + "/web/getcurrent"));
  }
}
BENCHMARK(Enigma2SimulatorAnswers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
