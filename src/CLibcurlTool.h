#pragma once
// The installer's one HTTP client: a libcurl easy handle and the request shapes the installer
// needs. One object per thread. Every HTTPS request verifies the peer and the host name.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CDownloadThread;

class CLibcurlTool {
public:
  CLibcurlTool();
  // A tool without a handle, as when the library cannot create one.
  explicit CLibcurlTool(std::nullptr_t);
  ~CLibcurlTool();
  CLibcurlTool(const CLibcurlTool&) = delete;
  CLibcurlTool& operator=(const CLibcurlTool&) = delete;

  // A certificate-authority bundle for every later request of the process to a loopback URL
  // (tests point it at their own authority); empty means the system's store.
  static void setCaBundle(const std::string& path);
  static std::string caBundle();

  bool hasHandle() const { return m_curl != nullptr; }

  // GET with the body collected in memory.
  CURLcode httpGet(const std::string& url, std::string& out, bool logErrors);
  // GET (mode 1: headers only) with the received text collected; out receives at most
  // end - begin bytes of it. httpCode is the code of the last response, 0 for none.
  CURLcode httpGet(const std::string& url, std::int64_t begin, std::int64_t end, int mode,
                   std::string& out, long& httpCode);
  // The header probe: headers of every response of the redirect chain, cut at 2000 bytes.
  CURLcode httpHead(const std::string& url, std::string& out, long& httpCode);
  // Fetches bytes begin..end (inclusive) into the thread's segments through downloadFunc.
  CURLcode httpDownloadContent(const std::string& url, std::int64_t begin, std::int64_t end,
                               std::int64_t total, CDownloadThread* thread);
  // POST on a handle of its own; caPath, when given, is the authority to verify against.
  int HttpPost(const std::string& url, const std::string& body, std::string& response,
               const char* caPath);

  static int figureError(CURLcode code);
  static size_t HeaderCallback(char* line, size_t size, size_t count, void* userData);

private:
  static void globalInit();
  // Verification options; the first failure is returned and nothing is sent.
  static CURLcode setTls(CURL* curl, const std::string& url, const char* caPath);

  CURL* m_curl = nullptr;
};
