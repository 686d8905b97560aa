// Test helper: a thread that is never joined keeps raising events while the program ends, as the
// install worker may still be reporting when the entry returns. The process must end cleanly.
//   events_at_exit
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/EntryPoint.h"
#include "src/FlowVocabulary.h"
#include "src/IUserLogDestination.h"
#include "src/SingleUserLog.h"

namespace {

std::atomic<long> raised{0};

void raiseForever() {
  using namespace flow;
  CSingleUserLog& log = CSingleUserLog::instance();
  for (;;) {
    log.AddUserLog(category::kCrashRate, error::kFlowError, "DL019", false);
    log.AddUserLog_funnel(funnel::kCoreFuncEvent, stage::kFlowError, 1, category::kDownload,
                          "DL019", funnel::kNull, false, false);
    ++raised;
  }
}

}  // namespace

int installerMain(platform::ModuleHandle, const std::string&) {
  CSingleUserLog::UseDestination(std::make_shared<NullUserLogDestination>());
  // The entry's own end: the sender delivers what is queued and ends. Then the program returns
  // while the thread below is still raising events.
  CSingleUserLog::instance().WaitThreadForExit();
  std::thread(raiseForever).detach();
  while (raised < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}
