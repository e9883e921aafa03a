// Body reads take what the socket holds in large reads. The work they report must not show it:
// one event per receive-size block, never bytes past the body, and what arrived of an unfinished
// block kept and counted when the server closes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "framework/Streams.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"
#include "http/NetTCPConnection.h"

namespace {

// A stream that is not a memory stream: body reads go through the connection's input buffer.
class TStringSinkStream : public TStream {
 public:
  std::string Data;

  std::int64_t Read(void*, std::int64_t) override { return 0; }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    Data.resize(static_cast<std::size_t>(fPosition));
    Data.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    fPosition += count;
    return count;
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    fPosition = origin == TSeekOrigin::soBeginning ? offset
                : origin == TSeekOrigin::soCurrent
                    ? fPosition + offset
                    : static_cast<std::int64_t>(Data.size()) + offset;
    return fPosition;
  }
  void SetSize(std::int64_t size) override { Data.resize(static_cast<std::size_t>(size)); }

 private:
  std::int64_t fPosition = 0;
};

enum class TSink { memory, other };

struct TBody {
  std::unique_ptr<TMemoryStream> memory;
  std::unique_ptr<TStringSinkStream> other;

  explicit TBody(TSink sink) {
    if (sink == TSink::memory)
      memory = std::make_unique<TMemoryStream>();
    else
      other = std::make_unique<TStringSinkStream>();
  }
  TStream& Stream() { return memory ? static_cast<TStream&>(*memory) : *other; }
  std::string Text() const {
    if (memory)
      return std::string(reinterpret_cast<const char*>(memory->Memory()),
                         static_cast<std::size_t>(memory->DataSize()));
    return other->Data;
  }
};

std::string Pattern(std::size_t size, int seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>(i * 7 + (i >> 9) + static_cast<std::size_t>(seed));
  return text;
}

// The increments of the OnWork totals of one body read.
struct TWorkSteps {
  explicit TWorkSteps(TNetComponent& component) {
    component.OnWorkBegin = [this](TNetComponent*, TWorkMode, std::int32_t max) {
      maximum = max;
      last = 0;
    };
    component.OnWork = [this](TNetComponent*, TWorkMode, std::int32_t count) {
      steps.push_back(count - last);
      last = count;
    };
    component.OnWorkEnd = [this](TNetComponent*, TWorkMode) { ++ends; };
  }
  std::int32_t maximum = -1;
  std::int32_t last = 0;
  int ends = 0;
  std::vector<std::int32_t> steps;
};

struct TBlockCase {
  TSink sink;
  int recvBufferSize;
  std::size_t bodySize;
};

class NetBodyReadBlocks : public testing::TestWithParam<TBlockCase> {};

// The whole answer is sent at once, so every read after the head finds far more than a block.
TEST_P(NetBodyReadBlocks, EveryBlockAfterTheBufferedStartIsOneEventOfTheReceiveSize) {
  const TBlockCase c = GetParam();
  const std::string body = Pattern(c.bodySize, 1);
  TScriptedServer server(AnswerEach(
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
      true));
  TNetHTTP http;
  http.RecvBufferSize = c.recvBufferSize;
  TWorkSteps work(http);
  TBody result(c.sink);
  http.Get(server.Url("/big.bin"), result.Stream());
  EXPECT_EQ(result.Text(), body);
  EXPECT_EQ(work.maximum, static_cast<std::int32_t>(body.size()));
  EXPECT_EQ(work.ends, 1);
  ASSERT_GE(work.steps.size(), 2u);
  // The first event takes what came with the head: at most one receive's worth.
  EXPECT_LE(work.steps.front(), c.recvBufferSize);
  const std::size_t rest = body.size() - static_cast<std::size_t>(work.steps.front());
  const std::size_t block = static_cast<std::size_t>(c.recvBufferSize);
  ASSERT_EQ(work.steps.size(), 1 + (rest + block - 1) / block);
  for (std::size_t i = 1; i + 1 < work.steps.size(); ++i)
    ASSERT_EQ(work.steps[i], c.recvBufferSize) << "event " << i;
  EXPECT_EQ(work.last, static_cast<std::int32_t>(body.size()));
}

INSTANTIATE_TEST_SUITE_P(, NetBodyReadBlocks,
                         testing::Values(TBlockCase{TSink::memory, 32768, 3'000'001},
                                         TBlockCase{TSink::other, 32768, 3'000'001},
                                         TBlockCase{TSink::memory, 1000, 250'000},
                                         TBlockCase{TSink::other, 1000, 250'000},
                                         TBlockCase{TSink::memory, 262144, 1'000'000}),
                         [](const testing::TestParamInfo<TBlockCase>& info) {
                           return std::string(info.param.sink == TSink::memory ? "Memory"
                                                                               : "Other") +
                                  std::to_string(info.param.recvBufferSize);
                         });

class NetBodyReadSinks : public testing::TestWithParam<TSink> {};

// Two large answers sent back to back in one piece: the reads of the first body stop at its end,
// so the second answer is read whole from the same connection.
TEST_P(NetBodyReadSinks, ReadsNeverTakeBytesPastTheBody) {
  const std::string first = Pattern(700'000, 2);
  const std::string second = Pattern(450'000, 3);
  TScriptedServer server([&](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.ReadRequest();
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 700000\r\n\r\n" + first +
                    "HTTP/1.1 200 OK\r\nContent-Length: 450000\r\n\r\n" + second);
    connection.WaitForPeerClose();
  });
  // Both requests go out before the first answer is read.
  TNetTCPClient connection;
  connection.Host = "127.0.0.1";
  connection.Port = server.Port();
  connection.Connect();
  connection.Write("GET /1 HTTP/1.1\r\nHost: x\r\n\r\nGET /2 HTTP/1.1\r\nHost: x\r\n\r\n");
  for (const std::string* expected : {&first, &second}) {
    EXPECT_EQ(connection.ReadLn(), "HTTP/1.1 200 OK");
    EXPECT_EQ(connection.ReadLn(), "Content-Length: " + std::to_string(expected->size()));
    EXPECT_EQ(connection.ReadLn(), "");
    TBody body(GetParam());
    connection.ReadStream(body.Stream(), static_cast<std::int64_t>(expected->size()));
    EXPECT_EQ(body.Text(), *expected);
  }
  EXPECT_EQ(connection.InputBufferSize(), 0u);
}

// The server closes in the middle of a block: the bytes of that block are kept and counted once,
// and the short body raises.
TEST_P(NetBodyReadSinks, AnUnfinishedBlockIsKeptAndCountedWhenTheServerCloses) {
  const std::string sent = Pattern(300'005, 4);
  TScriptedServer server([&](TScriptedConnection& connection) {
    connection.Send(sent);
    connection.Close();
  });
  TNetTCPClient client;
  client.Host = "127.0.0.1";
  client.Port = server.Port();
  TWorkSteps work(client);
  client.Connect();
  TBody body(GetParam());
  try {
    client.ReadStream(body.Stream(), 1'000'000);
    FAIL() << "a short body was taken as whole";
  } catch (const ENetConnClosedGracefully& error) {
    EXPECT_EQ(error.Message(), "Connection Closed Gracefully.");
  }
  EXPECT_EQ(body.Text(), sent);
  EXPECT_EQ(work.last, 300'005);
  EXPECT_EQ(work.ends, 1);
  for (std::int32_t step : work.steps)
    EXPECT_LE(step, 32768);
  // Reading until the close takes the same bytes without raising.
  TScriptedServer closing([&](TScriptedConnection& connection) {
    connection.Send(sent);
    connection.Close();
  });
  TNetTCPClient again;
  again.Host = "127.0.0.1";
  again.Port = closing.Port();
  again.Connect();
  TBody whole(GetParam());
  again.ReadStream(whole.Stream(), -1, true);
  EXPECT_EQ(whole.Text(), sent);
}

INSTANTIATE_TEST_SUITE_P(, NetBodyReadSinks, testing::Values(TSink::memory, TSink::other),
                         [](const testing::TestParamInfo<TSink>& info) {
                           return std::string(info.param == TSink::memory ? "Memory" : "Other");
                         });

}  // namespace
