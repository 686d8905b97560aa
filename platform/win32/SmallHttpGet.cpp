#include "../SmallHttpGet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "WinText.h"

namespace platform {
namespace {

// WinINet has limits per operation only. At the deadline this closes the session from its own
// thread, which makes the call blocked on it fail; the reading loop also stops at the deadline.
class Deadline {
public:
  Deadline(HINTERNET session, std::chrono::milliseconds limit)
      : session_(session), end_(std::chrono::steady_clock::now() + limit),
        thread_([this] { watch(); }) {}
  ~Deadline() { stop(); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  bool passed() const { return expired_ || std::chrono::steady_clock::now() >= end_; }
  // Ends the watch; true when the session was closed here.
  bool stop() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return expired_;
  }

private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_until(lock, end_, [this] { return done_; })) return;
    expired_ = true;
    InternetCloseHandle(session_);
  }

  HINTERNET session_;
  const std::chrono::steady_clock::time_point end_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> expired_{false};
  std::thread thread_;
};

HINTERNET openSession() {
  DWORD state = 0;
  const bool proxied = InternetGetConnectedState(&state, 0) && (state & INTERNET_CONNECTION_PROXY);
  const std::wstring agent = L"Agent" + std::to_wstring(GetTickCount());
  HINTERNET session = InternetOpenW(agent.c_str(),
                                    proxied ? INTERNET_OPEN_TYPE_PRECONFIG
                                            : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY,
                                    nullptr, nullptr, 0);
  if (!session) return nullptr;
  DWORD timeout = 6000;
  InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  BOOL decode = TRUE;
  InternetSetOptionW(session, INTERNET_OPTION_HTTP_DECODING, &decode, sizeof decode);
  return session;
}

// The body of a 200 reply into body; false on any other status, a failed read, an oversized
// body or the deadline. The request handle is closed here unless the deadline closed the session
// (which closes its requests with it).
bool fetch(HINTERNET session, const std::string& url, const Deadline& deadline, std::string& body) {
  const wchar_t* headers =
      L"Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\n"
      L"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";
  HINTERNET request = InternetOpenUrlW(
      session, win32::widen(url).c_str(), headers, static_cast<DWORD>(-1),
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE, 0);
  if (!request) return false;
  DWORD status = 0, size = sizeof status;
  bool ok = HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                           nullptr) &&
            status == 200;
  thread_local char buffer[16 * 1024];
  while (ok) {
    // Only what has arrived is read: a read of a whole buffer would wait for all of it.
    DWORD available = 0, read = 0;
    if (deadline.passed() || !InternetQueryDataAvailable(request, &available, 0, 0)) {
      ok = false;
    } else if (available == 0) {
      break;
    } else if (!InternetReadFile(request, buffer, std::min<DWORD>(available, sizeof buffer), &read) ||
               body.size() + read > kSmallGetMaxBytes) {
      ok = false;
    } else if (read == 0) {
      break;
    } else {
      body.append(buffer, read);
    }
  }
  if (!deadline.passed()) InternetCloseHandle(request);
  return ok;
}

}  // namespace

// caBundle is not used here: WinINet verifies against the system's certificate store.
int smallHttpGet(const std::string& url, std::string& reply, const std::string& /*caBundle*/) {
  HINTERNET session = openSession();
  if (!session) return -1;
  std::string body;
  bool ok = false;
  {
    Deadline deadline(session, std::chrono::milliseconds(kSmallGetTotalMs));
    ok = fetch(session, url, deadline, body);
    if (!deadline.stop()) InternetCloseHandle(session);
  }
  if (!ok) return -1;
  reply += body;
  return 0;
}

}  // namespace platform
