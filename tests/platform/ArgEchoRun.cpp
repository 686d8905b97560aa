/*
 * Sets up and reads back runs of the arg_echo helper. The constructor points ARG_ECHO_FILE at a
 * file in a fresh temp folder, and the destructor removes the variable. lines() then polls for
 * that file and decodes one JSON string per line. The variable is process-wide, so two live runs
 * would share whichever file was set last.
 */
#include "ArgEchoRun.h"

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/Files.h"
#include "platform/Target.h"

void setEnvironmentVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

void unsetEnvironmentVariable(const char* name) {
#ifdef _WIN32
  // An empty value removes the variable from the Windows runtime's environment.
  _putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

ArgEchoRun::ArgEchoRun() : file_(dir_.file("argv.jsonl")) { setEnvironmentVariable("ARG_ECHO_FILE", file_); }

ArgEchoRun::~ArgEchoRun() { unsetEnvironmentVariable("ARG_ECHO_FILE"); }

std::string ArgEchoRun::helperPath() {
  return platform::joinPath(platform::ownModuleFolder(), std::string("arg_echo") + platform::kExeSuffix);
}

std::string ArgEchoRun::helperCopy(const std::string& name) const {
  std::string path = dir_.file(name + platform::kExeSuffix);
  return platform::copyFile(helperPath(), path) ? path : std::string();
}

std::optional<std::vector<std::string>> ArgEchoRun::lines() const {
  // Polls every 20 ms, up to 3000 times (about a minute), because the child may still be running.
  for (int i = 0; i < 3000 && !platform::fileExists(file_); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Reads at most 1 MiB (1 << 20 bytes).
  auto text = platform::readFile(file_, 1 << 20);
  if (!text) return std::nullopt;
  std::vector<std::string> out;
  std::istringstream in(*text);
  std::string line;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  while (std::getline(in, line)) {
    Json::Value v;
    std::string error;
    // A line that is not exactly one JSON string is kept as a marked entry, so a comparison shows
    // it instead of silently dropping it.
    if (!reader->parse(line.data(), line.data() + line.size(), &v, &error) || !v.isString()) {
      out.push_back("<not a JSON string: " + line + ">");
      continue;
    }
    out.push_back(v.asString());
  }
  return out;
}
