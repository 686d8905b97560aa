/*
 * Keeps the started threads under one lock. joinAll swaps the list out before waiting, so the lock
 * is not held during the joins. A thread started in the meantime stays in the list for a later
 * join or detach.
 */
#include "src/Common/StartupThreads.h"

#include <system_error>

// A failed thread creation throws std::system_error, which is swallowed, so that body never runs.
void StartupThreads::start(std::function<void()> body) {
  std::lock_guard guard(lock_);
  try {
    threads_.emplace_back(std::move(body));
  } catch (const std::system_error&) {
  }
}

void StartupThreads::joinAll() {
  std::vector<std::thread> running;
  {
    std::lock_guard guard(lock_);
    running.swap(threads_);
  }
  for (auto& thread : running)
    if (thread.joinable()) thread.join();
}

void StartupThreads::detachAll() {
  std::lock_guard guard(lock_);
  for (auto& thread : threads_)
    if (thread.joinable()) thread.detach();
  threads_.clear();
}
