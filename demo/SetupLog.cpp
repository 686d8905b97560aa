/*
 * Keeps the whole log text in memory and, after adding each stamped line, writes all of it back to
 * the file; an appending log first loads what the file already holds.
 */
#include "SetupLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/Files.h"

namespace demo {
namespace {

// The size bound handed to readFile when an appending log picks up the existing file.
constexpr std::size_t kMaxKeptLog = 1 << 20;

std::string timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  // If localtime fails, the zeroed fields are printed, starting with year 1900.
  if (std::tm* p = std::localtime(&t)) local = *p;
  // Milliseconds are the remainder of the epoch count, placed after the local seconds.
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return buf;
}

}  // namespace

SetupLog::SetupLog(std::string path, bool append) : path_(std::move(path)) {
  if (append && enabled()) text_ = platform::readFile(path_, kMaxKeptLog).value_or("");
}

void SetupLog::line(const std::string& text) {
  if (!enabled()) return;
  text_ += timestamp() + "   " + text + "\n";
  // The write's result is not checked; text_ keeps every line, so the next line rewrites the whole
  // text again.
  platform::writeFileAtomic(path_, text_);
}

}  // namespace demo
