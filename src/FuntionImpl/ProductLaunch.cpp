/*
 * Locates the product's executable below its install folder and starts it. The admin flag chooses
 * between a direct start and a start through the desktop user's shell, and an optional second
 * program follows. When the main program fails to start, the failure is logged and reported as a
 * user event whose label is the numeric code.
 */
#include "src/FuntionImpl/ProductLaunch.h"

#include <easylogging++.h>

#include <chrono>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"

namespace FuntionImpl {

namespace {

std::string search(const std::string& folder, const std::string& name, int depth) {
  const std::string direct = platform::joinPath(folder, name);
  if (platform::fileExists(direct)) return direct;
  // depth counts folders below the start, which is 0. Files up to kFindExeDepth levels below are
  // tested, but folders at that level are not listed.
  if (depth >= kFindExeDepth) return "";
  for (const auto& entry : platform::listFolder(folder)) {
    if (!entry.folder || entry.reparsePoint) continue;
    const std::string found = search(platform::joinPath(folder, entry.name), name, depth + 1);
    if (!found.empty()) return found;
  }
  return "";
}

std::string unquoted(const std::string& quoted) {
  if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"')
    return quoted.substr(1, quoted.size() - 2);
  return quoted;
}

// The folder of the executable, with its last separator.
std::string folderOf(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  // A path without any separator gives an empty working folder.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void reportStartError(CSingleUserLog& events, int code) {
  const std::string label = std::to_string(code);
  events.AddUserLog(flow::category::kOther, flow::measure::kStartWindowError, label.c_str(), false);
}

bool startDirect(const std::string& quoted, std::string& error) {
  platform::Process process;
  const bool started = process.start("", quoted, folderOf(unquoted(quoted)));
  if (!started) error = process.error();
  return started;
}

bool startAsUser(const std::string& quoted) {
  return platform::startAsDesktopUser(unquoted(quoted));
}

}  // namespace

std::string FindExe(const std::string& folder, const std::string& name) {
  if (name.empty()) return "";
  return search(folder, name, 0);
}

int StartTargetMainExe(const std::string& main, int adminFlag, const std::string& sub,
                       CSingleUserLog& events) {
  LOG(INFO) << " [StartTargetMainExe]: " << adminFlag << ", " << main << ", " << sub;
  // The paths arrive quoted, so "\"\"" (two characters) never counts as a sub-program.
  const bool startSub = sub.size() > 6;
  if (adminFlag != 0) {
    std::string error;
    if (!startDirect(main, error)) {
      LOG(INFO) << "CreateProcess failed3 (" << error << ")";
      // The label is 5 when the file exists but did not start, and 2 when it is missing.
      reportStartError(events, platform::fileExists(unquoted(main)) ? 5 : 2);
      return -1;
    }
    if (startSub) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      // The sub-program's start result is ignored; the call still answers 0.
      startDirect(sub, error);
    }
    return 0;
  }
  // Unlike the direct start, the shell start tests for the file before trying to start it.
  if (!platform::fileExists(unquoted(main))) {
    LOG(INFO) << " CreateProcess failed1 (2)";
    reportStartError(events, 2);
    return -1;
  }
  if (!startAsUser(main)) {
    LOG(INFO) << " CreateProcess failed2 (5)";
    reportStartError(events, 5);
    return -1;
  }
  if (startSub) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    startAsUser(sub);
  }
  return 0;
}

}  // namespace FuntionImpl
