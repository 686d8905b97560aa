/*
 * Starts, waits on and ends child processes, and lists running ones. A Process owns one process
 * handle from start until destruction. wait caches the exit code, so later waits and terminate
 * answer from the cache without touching the handle, and terminate relies on wait to confirm the
 * end. endProcess and processSnapshot work by process id, without a Process.
 */
#include "../Process.h"

#include <windows.h>
#include <tlhelp32.h>

#include "WinText.h"

namespace platform {
namespace {

HANDLE handleOf(void* p) { return static_cast<HANDLE>(p); }

std::string systemError(const char* what, DWORD code) {
  return std::string(what) + " failed (" + std::to_string(code) + ")";
}

}  // namespace

Process::~Process() {
  if (process_) CloseHandle(handleOf(process_));
}

bool Process::start(const std::string& application, const std::string& commandLine,
                     const std::string& workingFolder) {
  if (process_) return failStart("a process was already started");
  std::wstring app = win32::widen(application);
  std::wstring folder = win32::widen(workingFolder);
  // CreateProcessW may write into the command line; it gets a copy of its own.
  std::wstring cmd = win32::widen(commandLine);
  // The explicit zero makes the writable buffer handed to CreateProcessW end inside the string's
  // own size.
  cmd.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No handle of ours reaches the child: it may be an outside program, and we run elevated.
  if (!CreateProcessW(app.empty() ? nullptr : app.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, folder.empty() ? nullptr : folder.c_str(),
                      &si, &pi)) {
    return failStart(systemError("CreateProcess", GetLastError()));
  }
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  id_ = static_cast<int>(pi.dwProcessId);
  exitCode_.reset();
  error_.clear();
  return true;
}

Process::Wait Process::wait(std::chrono::milliseconds timeout) {
  if (exitCode_) return Wait::Ended;
  if (!process_) return Wait::Failed;
  // A negative timeout polls with 0 ms. A timeout at or above INFINITE is held to INFINITE - 1, so
  // a wait always ends. A timeout of 5000 ms passes through unchanged.
  DWORD ms = timeout.count() < 0 ? 0
             : timeout.count() >= INFINITE ? INFINITE - 1
                                            : static_cast<DWORD>(timeout.count());
  switch (WaitForSingleObject(handleOf(process_), ms)) {
    case WAIT_OBJECT_0: break;
    case WAIT_TIMEOUT: return Wait::TimedOut;
    default: error_ = systemError("WaitForSingleObject", GetLastError()); return Wait::Failed;
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(handleOf(process_), &code)) {
    error_ = systemError("GetExitCodeProcess", GetLastError());
    return Wait::Failed;
  }
  exitCode_ = static_cast<int>(code);
  return Wait::Ended;
}

bool Process::terminate() {
  if (exitCode_) return true;
  if (!process_) return false;
  if (!TerminateProcess(handleOf(process_), 1)) {
    // It may have ended on its own just before.
    if (wait(std::chrono::milliseconds(0)) == Wait::Ended) return true;
    error_ = systemError("TerminateProcess", GetLastError());
    return false;
  }
  // TerminateProcess can return before the process is gone, so this waits up to 60 seconds for it;
  // the exit code read then is the 1 passed above.
  return wait(std::chrono::milliseconds(60000)) == Wait::Ended;
}

bool endProcess(int id) {
  // Ids of zero or below are refused without a system call.
  if (id <= 0) return false;
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
  if (!process) return false;
  const bool ended = TerminateProcess(process, 1) != 0;
  CloseHandle(process);
  return ended;
}

std::optional<std::vector<ProcessEntry>> processSnapshot() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<ProcessEntry> out;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e)) {
    out.push_back({win32::narrow(e.szExeFile), static_cast<int>(e.th32ProcessID)});
  }
  CloseHandle(snap);
  // A snapshot with no entries is reported the same way as one that could not be taken.
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace platform
