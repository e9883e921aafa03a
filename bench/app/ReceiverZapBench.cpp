// From a channel change in the zap page to the new name in the status label, on the headless
// screen against the receiver simulator, and beside it the simulator's own answer time for the
// same two requests (the zap and the current channel), so that the client's share shows as
// the difference. The player restart is part of the chain: the fake player is started through
// the shell search for every zap; terminating players is only recorded (a real one would end
// every player of the machine), so its cost, a walk over /proc, is measured on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/PlayerControl.h"
#include "framework/Forms.h"
#include "http/NetHTTP.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "tests/app/ReceiverSession.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TBenchSession {
  TBenchSession() : session(std::make_unique<TReceiverSession>()) {
    session->Connect(session->Address(), "dreambox");
    session->PumpUntil([&] { return session->Completions().size() >= 2; });
    channels = ZapPageChannels(session->HeadlessWeb1()->Document());
  }
  std::unique_ptr<TReceiverSession> session;
  std::vector<TZapChannel> channels;
};

TBenchSession& Session() {
  static TBenchSession s;
  return s;
}

void ZapToLabel(benchmark::State& state) {
  TBenchSession& b = Session();
  TReceiverSession& s = *b.session;
  THeadlessBrowserView& view = *s.HeadlessWeb1();
  size_t next = 0;
  Clock::time_point delivered;
  s.BeforeCompletion = [&](const std::string&, bool) { delivered = Clock::now(); };
  double deliverySeconds = 0, handlerSeconds = 0;
  for (auto _ : state) {
    const TZapChannel& channel = b.channels[next++ % b.channels.size()];
    std::vector<THeadlessBrowserView::TScriptNavigation> steps;
    for (const TZapNavigation& n : ChannelChangeNavigations(channel))
      steps.push_back({n.frame, n.url});
    const size_t before = s.Completions().size();
    const auto start = Clock::now();
    view.ScriptNavigate(steps);
    const bool done = s.PumpUntil([&] { return s.Completions().size() > before; }, 10000);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    deliverySeconds += std::chrono::duration<double>(delivered - start).count();
    handlerSeconds += std::chrono::duration<double>(end - delivered).count();
    if (!done || s.Completions().back().failed) {
      state.SkipWithError("the zap did not complete");
      break;
    }
    const auto current = s.Simulator().State().Current();
    if (!current || s.StatusCaption() != "  " + current->Name) {
      state.SkipWithError("the label does not show the channel");
      break;
    }
  }
  s.BeforeCompletion = nullptr;
  // Milliseconds per zap: until the completion reached the handler (the browser's zap request
  // and its delivery through the loop), and in the handler (player restart, label repaint,
  // the current-channel request).
  const double n = static_cast<double>(state.iterations());
  state.counters["delivery_ms"] = n > 0 ? deliverySeconds * 1000 / n : 0;
  state.counters["handler_ms"] = n > 0 ? handlerSeconds * 1000 / n : 0;
}
BENCHMARK(ZapToLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The simulator answering the zap and the current channel to a plain client, each on a
// connection of its own, as the receiver closes every connection.
void SimulatorAnswers(benchmark::State& state) {
  TBenchSession& b = Session();
  TReceiverSession& s = *b.session;
  TNetHTTP http;
  http.Request().BasicAuthentication = true;
  size_t next = 0;
  for (auto _ : state) {
    const TZapChannel& channel = b.channels[next++ % b.channels.size()];
    const std::string base = "http://root:dreambox@" + s.Address();
    http.Get(base + ChannelChangeNavigations(channel).back().url);
    benchmark::DoNotOptimize(http.Get(base + "/channels/getcurrent"));
  }
}
BENCHMARK(SimulatorAnswers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Starting the player: the shell search finds the fake player, which starts detached (the
// same start every completion makes).
void PlayerStart(benchmark::State& state) {
  TBenchSession& b = Session();
  for (auto _ : state)
    benchmark::DoNotOptimize(StartPlayer(0, b.session->PlaylistPath()));
}
BENCHMARK(PlayerStart)->Unit(benchmark::kMillisecond);

// Terminating players by name walks every process of the machine.
void KillTaskWalk(benchmark::State& state) {
  for (auto _ : state)
    KillTask("p1-bench-no-such-player.exe");
}
BENCHMARK(KillTaskWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
