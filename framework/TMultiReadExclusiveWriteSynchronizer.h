// Many readers or one writer, over std::shared_mutex. Not re-entrant: a thread that holds the
// lock must not take it again (a reader may not become a writer).
#pragma once

#include <shared_mutex>

class TMultiReadExclusiveWriteSynchronizer {
 public:
  void BeginRead() { fMutex.lock_shared(); }
  void EndRead() { fMutex.unlock_shared(); }
  // Always true: the write lock is taken directly, never by upgrading a read lock, so no other
  // writer can have changed the data while this caller held a read lock it gave up.
  bool BeginWrite() {
    fMutex.lock();
    return true;
  }
  void EndWrite() { fMutex.unlock(); }

 private:
  std::shared_mutex fMutex;
};
