#pragma once
// The web log client's HTTP client over libcurl. Every request uses a fresh transfer handle and
// its reply is kept per calling thread, so that reports sent from several threads at once read
// back only what their own thread received.
#include <map>
#include <mutex>
#include <string>
#include <thread>

class CurlHttpClient {
public:
  struct Options {
    std::string cookieFile;      // cookie jar and cookie file; "" for none
    std::string errorLogFolder;  // step failures go to ".log" here when the folder exists
    std::string caBundle;        // the authority trusted for loopback servers (tests); "" the system's
    long totalTimeoutMs = 40000;  // the whole request, connection to last byte
  };

  explicit CurlHttpClient(Options options);

  // The libcurl result (0 = transfer done); status and body then through the two readers, which
  // answer 0 and "" after a failed request.
  int Post(const std::string& url, const std::string& header, const std::string& body);
  int Get(const std::string& url, const std::string& header);
  long ResponseCode() const;
  std::string ResponseBody() const;
  void SetProxy(const std::string& proxy);

  // Replies larger than this end the transfer with a write error instead of growing without end.
  static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

private:
  struct Reply {
    long status = 0;
    std::string body;
  };
  int request(const std::string& url, const std::string& header, const std::string* body);
  void keepReply(Reply reply);
  // The handle is a CURL*; kept opaque so that this header needs no libcurl.
  int setEssentials(void* handle, void* sink) const;
  void configure(void* handle, const std::string& url) const;
  void logFailure(const char* format, int code) const;
  std::string proxy() const;

  const Options options_;
  mutable std::mutex mutex_;
  std::string proxy_;                          // guarded by mutex_
  std::map<std::thread::id, Reply> replies_;   // guarded by mutex_
};
