/*
 * Runs Execute once on a std::thread, which stores any escaping exception before setting
 * fFinished. WaitFor joins the thread under the same mutex that Start takes.
 */
#include "framework/TThread.h"

#include "framework/Exceptions.h"

TThread::~TThread() {
  Terminate();
  WaitFor();
}

void TThread::Start() {
  std::lock_guard lock(fJoinMutex);
  if (fThread.joinable() || fFinished)
    throw EThread("Thread already started");
  fThread = std::thread([this] {
    try {
      Execute();
    } catch (...) {
      fFatal = std::current_exception();
    }
    fFinished = true;
  });
}

int TThread::WaitFor() {
  std::lock_guard lock(fJoinMutex);
  if (fThread.joinable())
    fThread.join();
  return ReturnValue;
}
