/*
 * Points logging at a file in its own temporary folder on construction, and on each messages()
 * call reads that file back and keeps only the message text of each line.
 */
#include "LogCapture.h"

#include <easylogging++.h>

#include <sstream>

#include "src/Common/Logging.h"

LogCapture::LogCapture() { setupLogging(dir_.file("test.log")); }

std::vector<std::string> LogCapture::messages() const {
  // Buffered lines must reach the file before it is read, or the newest messages would be missing.
  el::Loggers::flushAll();
  std::vector<std::string> out;
  auto text = platform::readFile(dir_.file("test.log"), 1 << 24);
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto mark = line.find(") ");
    // Lines without the thread marker, such as continuation lines of a multi-line message, are
    // skipped; a line ending "--[Thread](7) send ok" yields "send ok".
    if (line.find("--[Thread](") != std::string::npos && mark != std::string::npos) {
      out.push_back(line.substr(mark + 2));
    }
  }
  return out;
}
