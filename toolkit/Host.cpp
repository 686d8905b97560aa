#include "toolkit/Host.h"

#include <condition_variable>
#include <mutex>

namespace ui {

namespace {

// What the caller of callOnUiThread waits on.
struct CallResult {
  std::mutex lock;
  std::condition_variable changed;
  bool finished = false;
  bool ran = false;

  void finish(bool hasRun) {
    std::lock_guard guard(lock);
    if (finished) return;
    finished = true;
    ran = hasRun;
    changed.notify_all();
  }
  bool wait() {
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return finished; });
    return ran;
  }
};

// The queued side: runs the call once, and when the host drops it unrun, still wakes the caller.
class QueuedCall {
public:
  QueuedCall(const std::function<void()>& call, std::shared_ptr<CallResult> result)
      : call_(call), result_(std::move(result)) {}
  ~QueuedCall() { result_->finish(false); }
  QueuedCall(const QueuedCall&) = delete;
  QueuedCall& operator=(const QueuedCall&) = delete;
  void run() {
    call_();
    result_->finish(true);
  }

private:
  const std::function<void()>& call_;  // the caller waits, so its call outlives this
  std::shared_ptr<CallResult> result_;
};

}  // namespace

bool Host::callOnUiThread(const std::function<void()>& call) {
  if (isUiThread()) {
    call();
    return true;
  }
  auto result = std::make_shared<CallResult>();
  auto queued = std::make_shared<QueuedCall>(call, result);
  if (!postTask([queued] { queued->run(); })) return false;
  queued.reset();
  return result->wait();
}

}  // namespace ui
