// Test helper: takes the download engine's named write mutex, writes a marker file once it
// holds it, and keeps it until it is killed (or gives up after ten minutes).
//   write_mutex_holder <mutex name> <marker file>
#include <chrono>
#include <thread>

#include "platform/EntryPoint.h"
#include "platform/Files.h"
#include "platform/NamedMutex.h"

int installerMain(platform::ModuleHandle, const std::string& commandLine) {
  auto space = commandLine.find(' ');
  if (space == std::string::npos) return 1;
  platform::NamedMutex mutex(commandLine.substr(0, space));
  mutex.lock();
  if (!platform::writeFileAtomic(commandLine.substr(space + 1), "held")) return 3;
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}
