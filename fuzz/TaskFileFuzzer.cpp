// The task file beside a download is outside input: another program or a damaged disk can
// leave anything there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/CDownloadTaskManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDownloadTaskManager manager("http://127.0.0.1:1/f", "", "");
  manager.parseTaskFile(std::string(reinterpret_cast<const char*>(data), size));
  manager.downloadedBytes();
  manager.totalRequestTimes();
  manager.cdnSummary();
  manager.taskFileText();
  while (auto task = manager.getNextTask()) task->status = TASK_DONE;
  manager.allTasksDone();
  return 0;
}
