/*
 * Splits a raw command line into arguments as a Windows C runtime does. programName reads the
 * first argument by simpler rules, and nextArgument reads each later one. Both advance the shared
 * index i, and splitWindowsCommandLine skips blanks between calls.
 */
#include "Process.h"

#include <easylogging++.h>

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name ends at the first blank outside quotes; quotes are dropped.
std::string programName(std::string_view text, std::size_t& i) {
  std::string name;
  bool quoted = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && isBlank(c)) break;
    name += c;
  }
  return name;
}

// One further argument, starting at a character that is not a blank.
std::string nextArgument(std::string_view text, std::size_t& i) {
  std::string arg;
  bool quoted = false;
  while (i < text.size()) {
    std::size_t slashes = 0;
    while (i < text.size() && text[i] == '\\') ++slashes, ++i;
    if (i < text.size() && text[i] == '"') {
      arg.append(slashes / 2, '\\');
      if (slashes % 2 == 1) {
        arg += '"';
      } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        arg += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
      continue;
    }
    // These backslashes are appended before the end check, so trailing ones are kept.
    arg.append(slashes, '\\');
    if (i >= text.size() || (!quoted && isBlank(text[i]))) break;
    arg += text[i++];
  }
  return arg;
}

}  // namespace

bool Process::failStart(const std::string& why) {
  error_ = why;
  LOG(INFO) << " Process start failed: " << why;
  return false;
}

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  std::size_t i = 0;
  // A leading blank stops the name at once and gives "". The result always has at least one
  // element, even for empty input.
  args.push_back(programName(commandLine, i));
  for (;;) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    args.push_back(nextArgument(commandLine, i));
  }
  return args;
}

}  // namespace platform
