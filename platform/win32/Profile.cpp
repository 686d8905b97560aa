/*
 * Reads integers and strings from INI-style files through the private-profile calls, widening
 * every name and narrowing the text read back.
 */
#include "../Profile.h"

#include <windows.h>

#include "WinText.h"

namespace platform {

using win32::widen;

int readProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntW(widen(section).c_str(), widen(key).c_str(),
                                                defaultValue, widen(path).c_str()));
}

std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
  std::wstring buf(1024, L'\0');
  for (;;) {
    DWORD n = GetPrivateProfileStringW(widen(section).c_str(), widen(key).c_str(),
                                       widen(defaultValue).c_str(), buf.data(),
                                       static_cast<DWORD>(buf.size()), widen(path).c_str());
    // A count of size - 1 means the text was cut. With 1024 units, a result of 1023 doubles the
    // buffer to 2048 and retries. Growth stops once the buffer reaches 1 << 20 units, and whatever
    // fit is returned.
    if (n + 1 < buf.size() || buf.size() >= (1u << 20)) {
      buf.resize(n);
      return win32::narrow(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace platform
