#include "../SmallHttpGet.h"

#include <windows.h>
#include <wininet.h>

#include "WinText.h"

namespace platform {
namespace {

struct InternetHandle {
  HINTERNET h = nullptr;
  ~InternetHandle() {
    if (h) InternetCloseHandle(h);
  }
};

}  // namespace

// caBundle is not used here: WinINet verifies against the system's certificate store.
int smallHttpGet(const std::string& url, std::string& reply, const std::string& /*caBundle*/) {
  DWORD state = 0;
  const bool proxied = InternetGetConnectedState(&state, 0) && (state & INTERNET_CONNECTION_PROXY);
  const std::wstring agent = L"Agent" + std::to_wstring(GetTickCount());
  InternetHandle session{InternetOpenW(agent.c_str(),
                                       proxied ? INTERNET_OPEN_TYPE_PRECONFIG
                                               : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY,
                                       nullptr, nullptr, 0)};
  if (!session.h) return -1;
  DWORD timeout = 6000;
  InternetSetOptionW(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  InternetSetOptionW(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  BOOL decode = TRUE;
  InternetSetOptionW(session.h, INTERNET_OPTION_HTTP_DECODING, &decode, sizeof decode);

  const wchar_t* headers =
      L"Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\n"
      L"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";
  InternetHandle request{InternetOpenUrlW(
      session.h, win32::widen(url).c_str(), headers, static_cast<DWORD>(-1),
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE, 0)};
  if (!request.h) return -1;

  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      nullptr) ||
      status != 200)
    return -1;

  std::string body;
  thread_local char buffer[16 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.h, buffer, sizeof buffer, &read)) return -1;
    if (read == 0) break;
    if (body.size() + read > kSmallGetMaxBytes) return -1;
    body.append(buffer, read);
  }
  reply += body;
  return 0;
}

}  // namespace platform
