/*
 * Starts one child executable with a quoted command line, then lets the owner wait for, poll or
 * kill it through the kept process handle. exitCode_ caches the result once wait or kill has seen
 * the end, and running() is true between a successful start and that moment. The handle is kept
 * until destruction, so start refuses a second child on the same object.
 */
#include "../ChildProcess.h"

#include <windows.h>

#include "WinText.h"

namespace platform {
namespace {

// Quotes one argument by the rules CommandLineToArgvW undoes.
std::wstring quoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (running()) kill();
  if (process_) CloseHandle(static_cast<HANDLE>(process_));
}

bool ChildProcess::start(const std::string& exe, const std::vector<std::string>& args) {
  if (process_) return false;
  std::wstring wexe = win32::widen(exe);
  std::wstring cmd = quoteArgument(wexe);
  for (const auto& a : args) cmd += L" " + quoteArgument(win32::widen(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The application name is passed separately so no search path is used; the command line buffer
  // must be writable because CreateProcessW may modify it. Handles are not inherited.
  if (!CreateProcessW(wexe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return false;
  }
  // Only the process handle is needed later.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  exitCode_.reset();
  return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || !process_) return exitCode_;
  // A timeout or a failed wait both give no value and leave the child counted as running.
  if (WaitForSingleObject(static_cast<HANDLE>(process_), static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  exitCode_ = static_cast<int>(code);
  return exitCode_;
}

void ChildProcess::kill() {
  if (!process_ || exitCode_) return;
  // Waiting after TerminateProcess makes sure the process is gone before 137 is recorded, so later
  // wait calls return 137 at once.
  TerminateProcess(static_cast<HANDLE>(process_), 137);
  WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
  exitCode_ = 137;
}

bool ChildProcess::running() const { return process_ && !exitCode_; }

int currentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace platform
