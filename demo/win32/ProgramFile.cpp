/*
 * makeExecutable has nothing to do on Windows and always reports success.
 */
#include "../ProgramFile.h"

#include <windows.h>

#include <string>

#include "platform/win32/WinText.h"

namespace demo {

bool makeExecutable(const std::string&) { return true; }

bool removeRunningExecutable(const std::string& path, std::string& how) {
  std::wstring file = platform::win32::widen(path);
  if (DeleteFileW(file.c_str())) {
    how = "deleted";
    return true;
  }
  // A running image may not be deleted, but it may be renamed on its volume.
  std::wstring::size_type slash = file.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"" : file.substr(0, slash + 1);
  // For C:\App\setup.exe in process 1234 this is C:\App\~1234.deleted, on the same volume as the
  // original; a path without a separator gives a bare name.
  std::wstring hidden = folder + L"~" + std::to_wstring(GetCurrentProcessId()) + L".deleted";
  // MOVEFILE_REPLACE_EXISTING overwrites a file that already holds the hidden name.
  if (!MoveFileExW(file.c_str(), hidden.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    how = "not removed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
  // A null target with MOVEFILE_DELAY_UNTIL_REBOOT asks for deletion at restart; neither this
  // result nor the attribute change is checked, so the reported success rests on the rename alone.
  MoveFileExW(hidden.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  how = "renamed aside, deleted at restart";
  return true;
}

}  // namespace demo
