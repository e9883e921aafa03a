// A thread object in the framework's manner: derive, override Execute, Start, and later
// Terminate (a request that Execute polls through Terminated) and WaitFor.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

class TThread {
 public:
  TThread() = default;
  // Requests termination and waits: a derived class whose Execute may still run must call
  // Terminate and WaitFor in its own destructor, before its members are gone.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute on a new thread; raises EThread when started twice.
  void Start();
  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  bool Finished() const { return fFinished; }
  // Waits for Execute to return and gives ReturnValue; at once when never started.
  int WaitFor();

  int ReturnValue = 0;
  // The exception that escaped Execute, if any (available once Finished).
  std::exception_ptr FatalException() const { return fFatal; }

 protected:
  virtual void Execute() = 0;

 private:
  std::thread fThread;
  std::mutex fJoinMutex;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  std::exception_ptr fFatal;
};
