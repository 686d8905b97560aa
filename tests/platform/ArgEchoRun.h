#pragma once
// Runs of the arg_echo helper: the file it reports its arguments to, and what it wrote there.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

class ArgEchoRun {
public:
  // Points ARG_ECHO_FILE (inherited by every child started afterwards) at a fresh file.
  ArgEchoRun();
  ~ArgEchoRun();
  ArgEchoRun(const ArgEchoRun&) = delete;
  ArgEchoRun& operator=(const ArgEchoRun&) = delete;

  // The helper beside the test executable.
  static std::string helperPath();
  // A copy of the helper in this run's folder under `name` (plus the executable suffix).
  std::string helperCopy(const std::string& name) const;
  // The decoded lines once the helper wrote them (it writes them all at once); nothing when
  // the file did not appear within a minute.
  std::optional<std::vector<std::string>> lines() const;
  const TempDir& dir() const { return dir_; }

private:
  TempDir dir_;
  std::string file_;
};

void setEnvironmentVariable(const char* name, const std::string& value);
void unsetEnvironmentVariable(const char* name);
