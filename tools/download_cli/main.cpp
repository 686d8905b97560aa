// Downloads one URL to a path through the installer's download front-end, printing progress
// and the final result code. Sends no events.
//   installer_download <url> <path> [--threads N] [--cacert FILE] [--log FILE] [--quiet]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/CDownLoadImpl.h"
#include "src/CLibcurlTool.h"
#include "src/Common/Logging.h"
#include "src/IUserLogDestination.h"
#include "src/SingleUserLog.h"
// After the headers that bring in the HTTP library: on Windows it needs its socket header
// before the system header that the logging library includes.
#include <easylogging++.h>

namespace {

class PrintingSink : public IDownloadProgressSink {
public:
  void onDownloadProgress(std::int64_t done, std::int64_t total) override {
    int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    if (percent == last_) return;
    last_ = percent;
    std::printf("progress %lld/%lld (%d%%)\n", static_cast<long long>(done),
                static_cast<long long>(total), percent);
    std::fflush(stdout);
  }

private:
  int last_ = -1;
};

void quietLogging(const char* logFile) {
  if (logFile) {
    setupLogging(logFile);
    el::Loggers::reconfigureLogger("default", el::ConfigurationType::ToStandardOutput, "false");
    return;
  }
  el::Configurations conf;
  conf.setToDefault();
  conf.setGlobally(el::ConfigurationType::Enabled, "false");
  el::Loggers::reconfigureLogger("default", conf);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: installer_download <url> <path> [--threads N] [--cacert FILE] "
                 "[--log FILE] [--quiet]\n");
    return 2;
  }
  int threads = 0;
  const char* logFile = nullptr;
  bool quiet = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
      threads = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--cacert") && i + 1 < argc)
      CLibcurlTool::setCaBundle(argv[++i]);
    else if (!std::strcmp(argv[i], "--log") && i + 1 < argc)
      logFile = argv[++i];
    else if (!std::strcmp(argv[i], "--quiet"))
      quiet = true;
  }
  quietLogging(logFile);
  // A developer tool: its downloads are no one's analytics.
  CSingleUserLog::UseDestination(std::make_shared<NullUserLogDestination>());
  CDownLoadImpl impl;
  PrintingSink sink;
  if (!quiet) impl.setProgressSink(&sink);
  impl.setThreadCount(threads);
  std::string summary;
  int code = impl.SuperDownloadFile(argv[1], argv[2], summary, false, false);
  std::printf("result %d%s%s\n", code, summary.empty() ? "" : " ", summary.c_str());
  // The event log's sender ends before the program's static data does.
  if (auto* log = CSingleUserLog::existingInstance()) log->WaitThreadForExit();
  return code == 1 ? 0 : 1;
}
