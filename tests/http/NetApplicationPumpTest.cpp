#include "http/NetApplicationPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "ScriptedServer.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"
#include "platform/WindowManager.h"

namespace {

using namespace std::chrono_literals;

class NetApplicationPumpTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowManager().Reset(); }
  void TearDown() override { WindowManager().Reset(); }
};

// The server holds its answer until the framework's timer has fired five times inside the
// blocking request, then says so; without a pump of the real loop it would answer "late".
TEST_F(NetApplicationPumpTest, ABlockingRequestKeepsTheApplicationsTimerFiring) {
  std::promise<void> answerNow;
  std::future<void> answerSignal = answerNow.get_future();
  TScriptedServer server([&](TScriptedConnection& connection) {
    if (connection.ReadRequest().empty())
      return;
    const bool signalled = answerSignal.wait_for(5s) == std::future_status::ready;
    connection.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n") +
                    (signalled ? "tick" : "late"));
  });

  auto application = std::make_unique<TApplication>(nullptr);
  EXPECT_EQ(NetMessagePump(), nullptr);  // nothing before the application initialises
  application->Initialize();
  ASSERT_NE(NetMessagePump(), nullptr);
  EXPECT_TRUE(NetMessagePump()->IsMainThread());

  auto* timer = new TTimer(application.get());  // owned and freed by the application
  timer->SetInterval(20);
  int ticks = 0;
  bool inRequest = false;
  int ticksInRequest = 0;
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    if (inRequest)
      ++ticksInRequest;
    if (ticksInRequest == 5)
      answerNow.set_value();
  };
  timer->SetEnabled(true);

  TNetAntiFreeze antiFreeze;
  antiFreeze.IdleTimeOut = 10;
  TNetHTTP http;
  inRequest = true;
  const std::string body = http.Get(server.Url("/channels/getcurrent"));
  inRequest = false;
  EXPECT_EQ(body, "tick");
  EXPECT_GE(ticksInRequest, 5);

  // Destroying the application takes its pump away again.
  application.reset();
  EXPECT_EQ(NetMessagePump(), nullptr);
}

// A pump installed before the application (a test's own) comes back when it goes; the
// extension installs once however often the application initialises.
TEST_F(NetApplicationPumpTest, InitialisingTwiceInstallsOnceAndThePreviousPumpReturns) {
  struct TCountingPump : TNetMessagePump {
    void ProcessMessages() override {}
    bool MessageWaiting() override { return false; }
    void HandleMessage() override {}
    bool IsMainThread() override { return true; }
  } own;
  SetNetMessagePump(&own);
  {
    TApplication application(nullptr);
    application.Initialize();
    TNetMessagePump* installed = NetMessagePump();
    EXPECT_NE(installed, &own);
    application.Initialize();
    EXPECT_EQ(NetMessagePump(), installed);
  }
  EXPECT_EQ(NetMessagePump(), &own);
  SetNetMessagePump(nullptr);
}

}  // namespace
