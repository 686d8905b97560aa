#pragma once
// "galog.json" in the work folder: the local date of the last recorded run ("year", "month",
// "day") and the tools version of the last run that sent a funnel record ("version"). Each
// check reads the whole object, changes only its own members and writes it back, so the other
// check's members survive.
#include <mutex>
#include <string>

#include "src/UserLogFacts.h"

class CGaLogFile {
public:
  static constexpr const char* kFileName = "galog.json";

  explicit CGaLogFile(std::string path) : path_(std::move(path)) {}

  // True when today differs from the recorded date (or none is recorded); records today.
  bool CheckNewDay(const LocalDate& today);
  // Records toolsVersion unless it is already the recorded one; true when it wrote.
  bool CheckVersion(const std::string& toolsVersion);

private:
  std::mutex mutex_;  // the two checks may run on different threads
  std::string path_;
};
