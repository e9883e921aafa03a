#include "framework/TThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <stdexcept>

#include "framework/Exceptions.h"
#include "framework/TMultiReadExclusiveWriteSynchronizer.h"

namespace {

class TCountingThread : public TThread {
 public:
  ~TCountingThread() override {
    Terminate();
    WaitFor();
  }
  std::atomic<int> loops{0};
  bool fail = false;

 protected:
  void Execute() override {
    if (fail)
      throw std::runtime_error("boom");
    while (!Terminated())
      ++loops;
    ReturnValue = 7;
  }
};

}  // namespace

TEST(TThreadTest, RunsUntilTerminatedAndReportsItsEnd) {
  TCountingThread thread;
  EXPECT_EQ(thread.WaitFor(), 0) << "waiting for a thread never started returns at once";
  thread.Start();
  while (thread.loops == 0)
    std::this_thread::yield();
  thread.Terminate();
  EXPECT_EQ(thread.WaitFor(), 7);
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.FatalException(), nullptr);
  EXPECT_THROW(thread.Start(), EThread);

  TCountingThread failing;
  failing.fail = true;
  failing.Start();
  failing.WaitFor();
  ASSERT_NE(failing.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(failing.FatalException()), std::runtime_error);
}

TEST(TMultiReadExclusiveWriteSynchronizerTest, ReadersShareAndWritersExclude) {
  TMultiReadExclusiveWriteSynchronizer lock;
  lock.BeginRead();
  // A second reader gets in while the first holds the lock; a writer does not.
  std::atomic<bool> secondReader{false}, writer{false};
  std::thread reader([&] {
    lock.BeginRead();
    secondReader = true;
    lock.EndRead();
  });
  reader.join();
  EXPECT_TRUE(secondReader);
  // The writer notes whether the reader had let go when it got in; the reader lets go only
  // once the writer is on its way to the lock.
  std::atomic<bool> writing{false}, readerDone{false}, enteredAfterReader{false};
  std::thread writerThread([&] {
    writing = true;
    lock.BeginWrite();
    enteredAfterReader = readerDone.load();
    writer = true;
    lock.EndWrite();
  });
  while (!writing)
    std::this_thread::yield();
  readerDone = true;
  lock.EndRead();
  writerThread.join();
  EXPECT_TRUE(writer);
  EXPECT_TRUE(enteredAfterReader) << "the writer waits for the reader";
}
