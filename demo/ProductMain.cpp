// A demo product: records that it started and with which command line, then ends, or stays for
// "--stay N" seconds when a caller needs it running. The record goes to the file named by
// DEMO_PRODUCT_LOG, or beside the executable.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "RawCommandLine.h"
#include "SetupCommandLine.h"
#include "SetupLog.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"

namespace {

int staySeconds(const std::string& raw) {
  std::vector<std::string> tokens = demo::splitSetupTokens(raw);
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i] == "--stay") return std::atoi(tokens[i + 1].c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string self = platform::ownModulePath();
  const char* named = std::getenv("DEMO_PRODUCT_LOG");
  demo::SetupLog log(named && *named ? std::string(named) : self + ".runs.log", true);
  std::string raw = demo::rawCommandLine(argc, argv);
  log.line(std::string(DEMO_PRODUCT_NAME) + " started (process " +
           std::to_string(platform::currentProcessId()) + ") from " + self +
           " with command line:" + (raw.starts_with(' ') ? raw : " " + raw));
  if (int seconds = staySeconds(raw); seconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  log.line(std::string(DEMO_PRODUCT_NAME) + " ended");
  return 0;
}
