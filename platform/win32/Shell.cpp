/*
 * Opens URLs, paths and the file manager through ShellExecuteW with the open verb; each wrapper
 * widens its text, and failures are logged.
 */
#include "../Shell.h"
#include "../ShellBackend.h"

#include <windows.h>
#include <shellapi.h>

#include <easylogging++.h>

#include "WinText.h"

namespace platform {
namespace {

bool shellExecute(const std::wstring& file, const std::wstring& parameters) {
  HINSTANCE r = ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                              nullptr, SW_SHOWNORMAL);
  auto code = reinterpret_cast<INT_PTR>(r);
  // ShellExecuteW reports success with a value above 32; lower values are error codes and are
  // logged.
  if (code > 32) return true;
  LOG(INFO) << " Shell open of " << win32::narrow(file) << " failed (" << code << ")";
  return false;
}

}  // namespace

namespace shell_backend {

bool openWebUrl(const std::string& url) { return shellExecute(win32::widen(url), {}); }

}  // namespace shell_backend

bool shellOpenPath(const std::string& path) {
  if (path.empty()) return false;
  return shellExecute(win32::widen(path), {});
}

bool openFileManager(const std::string& parameters) {
  return shellExecute(L"explorer.exe", win32::widen(parameters));
}

bool startAsDesktopUser(const std::string& programPath) {
  // The program path is quoted after "/e," and given to explorer.exe as its parameters.
  return openFileManager("/e, \"" + programPath + "\"");
}

}  // namespace platform
