#pragma once
// A demo package started the way the installer starts it: its path as the application and the
// command line as raw text. Windows: CreateProcessW with the text unchanged. Linux: the text as
// the one argument (the convention of demo/RawCommandLine.h).
#include <chrono>
#include <optional>
#include <string>

class PackageProcess {
public:
  PackageProcess() = default;
  PackageProcess(const PackageProcess&) = delete;
  PackageProcess& operator=(const PackageProcess&) = delete;
  ~PackageProcess();  // ends a process still running

  bool start(const std::string& exe, const std::string& rawCommandLine);
  // The exit code, or nothing while it runs after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void kill();

private:
#ifdef _WIN32
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
  std::optional<int> exitCode_;
};
