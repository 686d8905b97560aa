/*
 * Wraps libcurl for the installer's HTTP work: small GETs and HEADs collected in memory, segment
 * downloads streamed into a CDownloadThread, and one-off POSTs. Every request method sets its
 * options from scratch, then calls webOnly and setTls, and only performs the transfer when both
 * succeed. Segment downloads pass the thread pointer as user data to downloadFunc, HeaderCallback
 * and stopProgress, so the thread must outlive the call. A process-wide CA bundle path, guarded by
 * a mutex, is applied only to loopback URLs. globalInit runs curl_global_init once, before any
 * handle is created.
 */
#include "CLibcurlTool.h"

#include <easylogging++.h>

#include <mutex>

#include "CDownloadThread.h"
#include "HeaderText.h"
#include "src/FuntionImpl/LoopbackUrl.h"

namespace {

// Guards g_caBundle, since setCaBundle may run while request threads read the path in setTls.
std::mutex g_caMutex;
std::string g_caBundle;

const char* const kUserAgent =
    "User-Agent:Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/62.0.3202.75 Safari/537.36";

// A reply larger than this is not a reply the installer asked for; the transfer is cut.
constexpr std::size_t kMaxMemoryReply = 64u << 20;

// Returning less than the bytes offered makes libcurl fail the transfer with a write error, which
// is how the cap cuts it short. libcurl passes size 1 to write callbacks, so count equals bytes.
// Example: 63 MiB already collected plus a 2 MiB chunk exceeds 64 MiB, so 0 is returned.
size_t memoryWriter(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  size_t bytes = size * count;
  if (out->size() + bytes > kMaxMemoryReply) return 0;
  out->append(data, bytes);
  return count;
}

// Used for POST replies. It appends to the caller's string without clearing it, so text already in
// the response counts toward the 64 MiB cap.
size_t stringWriter(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  if (!data || !out) return 0;
  size_t bytes = size * count;
  if (out->size() + bytes > kMaxMemoryReply) return 0;
  out->append(data, bytes);
  return count;
}

// Only the web, redirects included: a URL or a Location naming a local file or any other
// protocol is refused (code 1) instead of being read.
CURLcode webOnly(CURL* curl) {
  // A libcurl that does not know these options returns an error. Every caller then skips the
  // transfer instead of running it without the restriction.
  CURLcode code = curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  if (code == CURLE_OK) code = curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  return code;
}

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl calls this even
// while no data flows, so a stop also reaches a stalled connection.
int stopProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CDownloadThread*>(user)->stopRequested() ? 1 : 0;
}

}  // namespace

// curl_global_init is not thread-safe; call_once lets the first constructor or HttpPost run it
// exactly once.
void CLibcurlTool::globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

CLibcurlTool::CLibcurlTool() {
  globalInit();
  m_curl = curl_easy_init();
}

// Skips global setup and handle creation; the request methods check m_curl and return
// CURLE_FAILED_INIT when it is null.
CLibcurlTool::CLibcurlTool(std::nullptr_t) {}

CLibcurlTool::~CLibcurlTool() {
  if (m_curl) curl_easy_cleanup(m_curl);
}

void CLibcurlTool::setCaBundle(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_caMutex);
  g_caBundle = path;
}

std::string CLibcurlTool::caBundle() {
  std::lock_guard<std::mutex> lock(g_caMutex);
  return g_caBundle;
}

// Peer and host checks are always switched on first. An explicit caPath wins. Without one, a
// loopback URL gets the process-wide bundle, and any other URL leaves CAINFO untouched, so
// libcurl's default store applies.
CURLcode CLibcurlTool::setTls(CURL* curl, const std::string& url, const char* caPath) {
  CURLcode code = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  if (code != CURLE_OK) return code;
  code = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (code != CURLE_OK) return code;
  // The process-wide test authority stands in for the system's trust with loopback servers
  // only; real hosts are always checked against the system's store.
  std::string ca = caPath ? std::string(caPath) : isLoopbackUrl(url) ? caBundle() : std::string();
  if (!ca.empty()) code = curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  return code;
}

// Setup failures return unlogged; logErrors affects only failures of the transfer itself. out
// receives whatever was collected, even when the transfer failed partway.
CURLcode CLibcurlTool::httpGet(const std::string& url, std::string& out, bool logErrors) {
  if (!m_curl) {
    LOG(INFO) << " curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  // Clears options left by an earlier request on this handle, such as NOBODY from a HEAD, while
  // libcurl keeps its open connections for reuse.
  curl_easy_reset(m_curl);
  std::string collected;
  curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(m_curl, CURLOPT_HEADER, 0L);
  curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 3L);
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, memoryWriter);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &collected);
  CURLcode code = webOnly(m_curl);
  if (code == CURLE_OK) code = setTls(m_curl, url, nullptr);
  if (code != CURLE_OK) return code;
  code = curl_easy_perform(m_curl);
  out = collected;
  if (code != CURLE_OK && logErrors) figureError(code);
  return code;
}

// begin and end send no Range header here; they only cut the collected text to end - begin bytes,
// and a negative span gives an empty result. Mode 1 makes the request a HEAD that delivers the
// headers as the body.
CURLcode CLibcurlTool::httpGet(const std::string& url, std::int64_t begin, std::int64_t end,
                               int mode, std::string& out, long& httpCode) {
  httpCode = 0;
  if (!m_curl) {
    LOG(INFO) << " curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  curl_easy_reset(m_curl);
  std::string collected;
  curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  if (mode == 1) {
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_HEADER, 1L);
  }
  // A tunnelling proxy's answer to CONNECT is not a response of the server.
  curl_easy_setopt(m_curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, memoryWriter);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &collected);
  CURLcode code = webOnly(m_curl);
  if (code == CURLE_OK) code = setTls(m_curl, url, nullptr);
  if (code != CURLE_OK) {
    figureError(code);
    return code;
  }
  code = curl_easy_perform(m_curl);
  // Read even when the transfer failed; httpCode stays 0 when no response arrived.
  curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &httpCode);
  std::int64_t limit = end - begin;
  if (limit < 0) limit = 0;
  out = collected.substr(0, static_cast<std::size_t>(limit));
  if (code != CURLE_OK) figureError(code);
  return code;
}

CURLcode CLibcurlTool::httpHead(const std::string& url, std::string& out, long& httpCode) {
  // Keeps at most the first 2000 bytes of the header text.
  return httpGet(url, 0, 2000, 1, out, httpCode);
}

// HTTP ranges include both ends, so begin 0 and end 1048575 ask for exactly 1 MiB. The logged
// length is end - begin, one less than the byte count.
CURLcode CLibcurlTool::httpDownloadContent(const std::string& url, std::int64_t begin,
                                           std::int64_t end, std::int64_t /*total*/,
                                           CDownloadThread* thread) {
  std::string range = std::to_string(begin) + "-" + std::to_string(end);
  LOG(INFO) << " Request Range: (" << thread->taskId() << ", "
            << static_cast<std::int32_t>(end - begin) << ") " << range;
  if (!m_curl) {
    LOG(INFO) << " curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  curl_easy_reset(m_curl);
  // When appending the encoding header fails, the list with only the agent header is still sent
  // and freed.
  curl_slist* headers = curl_slist_append(nullptr, kUserAgent);
  // The bytes go to the file as they arrive: an encoded body would be written encoded.
  curl_slist* withEncoding = curl_slist_append(headers, "Accept-Encoding: identity");
  if (withEncoding) headers = withEncoding;
  curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  // A server that serves no ranges gets one plain request for the whole file.
  if (!thread->requestsWholeFile()) curl_easy_setopt(m_curl, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, downloadFunc);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, thread);
  curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, thread);
  curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
  // Through a tunnelling proxy the header handler sees only the server's responses: the
  // proxy's "200 Connection established" is no answer to the ranged request.
  curl_easy_setopt(m_curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // The whole-file fallback is one long transfer; a ranged request has 20 s per segment it asks
  // for, and, like a single segment's request, is given up after 20 s without a byte.
  curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, thread->requestSeconds());
  if (!thread->requestsWholeFile()) {
    // Aborts when fewer than 1 byte per second arrives over 20 s, independent of the total
    // timeout.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 20L);
  }
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 3L);
  // Larger reads mean fewer write calls and fewer lock round trips per megabyte.
  curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
  // A stop request ends a transfer in progress instead of letting it run out its time.
  curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, stopProgress);
  curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, thread);
  curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
  CURLcode code = webOnly(m_curl);
  if (code == CURLE_OK) code = setTls(m_curl, url, nullptr);
  if (code == CURLE_OK) {
    code = curl_easy_perform(m_curl);
    if (code != CURLE_OK) figureError(code);
  }
  // The handle is reused, so the list is detached before it is freed; otherwise a later request
  // could read freed memory.
  curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  return code;
}

// Uses its own handle, apart from m_curl, and frees it before returning. POSTFIELDS points into
// body without copying, which is fine because the transfer ends inside this call. The CURLcode is
// returned as an int.
int CLibcurlTool::HttpPost(const std::string& url, const std::string& body,
                           std::string& response, const char* caPath) {
  globalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    LOG(INFO) << " curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, stringWriter);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode code = webOnly(curl);
  if (code == CURLE_OK) code = setTls(curl, url, caPath);
  if (code == CURLE_OK) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 8L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    code = curl_easy_perform(curl);
  }
  curl_easy_cleanup(curl);
  return code;
}

// Logs a fixed text for each listed code and the bare number for any other. It always returns 1,
// so callers cannot tell from the result whether a text was found.
int CLibcurlTool::figureError(CURLcode code) {
  const char* text = nullptr;
  switch (static_cast<int>(code)) {
    case 1: text = " ProtoControl Unsupport!"; break;
    case 2: text = " Init Failed!"; break;
    case 3: text = " Curl RemotePath Error"; break;
    case 4: text = " libcurl InitFailed\xEF\xBC\x8CPlease Try again!"; break;
    case 5: text = " Cannt resovlve proxy!"; break;
    case 6: text = " cannt resovlve server!"; break;
    case 7: text = " Curl Connect Server Error"; break;
    case 8: text = " FTP\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE9\x9D\x9E\xE6\xB3\x95\xE5\x9B\x9E\xE5\xA4\x8D"; break;
    case 9: text = " Acess Denied!"; break;
    case 10: text = " FTP\xE8\xBF\x9E\xE6\x8E\xA5\xE5\xA4\xB1\xE8\xB4\xA5"; break;
    case 11: text = " FTP\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xAA\xE7\x9F\xA5\xE5\x9B\x9E\xE5\xA4\x8D"; break;
    case 12: text = " FTP\xE8\xBF\x9E\xE6\x8E\xA5\xE8\xB6\x85\xE6\x97\xB6"; break;
    case 13:
    case 14: text = " Curl unknow error!"; break;
    case 15: text = " \xE5\x86\x85\xE9\x83\xA8\xE6\x95\x85\xE9\x9A\x9C"; break;
    case 16: text = " HTTP2\xE9\x94\x99\xE8\xAF\xAF"; break;
    case 17: text = " FTP\xE8\x8E\xB7\xE5\x8F\x96\xE4\xBC\xA0\xE8\xBE\x93\xE7\xB1\xBB\xE5\x9E\x8B\xE5\xA4\xB1\xE8\xB4\xA5"; break;
    case 18: text = " \xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE8\xBF\x94\xE5\x9B\x9E\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xA7\xE5\xB0\x8F\xE9\x9D\x9E\xE6\xB3\x95"; break;
    case 22: text = " HTTP\xE8\xAF\xB7\xE6\xB1\x82\xE9\x94\x99\xE8\xAF\xAF"; break;
    case 23: text = " \xE6\x8E\xA5\xE6\x94\xB6\xE6\x95\xB0\xE6\x8D\xAE\xE9\x94\x99\xE8\xAF\xAF"; break;
    case 25: text = " \xE4\xB8\x8A\xE4\xBC\xA0\xE6\x95\xB0\xE6\x8D\xAE\xE9\x94\x99\xE8\xAF\xAF"; break;
    case 26: text = " \xE6\x9C\xAC\xE5\x9C\xB0\xE6\x96\x87\xE4\xBB\xB6\xE8\xAF\xBB\xE5\x8F\x96\xE9\x94\x99\xE8\xAF\xAF"; break;
    case 27: text = " \xE5\x86\x85\xE5\xAD\x98\xE4\xB8\x8D\xE8\xB6\xB3"; break;
    case 28: text = " Curl Time out"; break;
    case 30: text = " FTP\xE7\xAB\xAF\xE5\x8F\xA3\xE5\xA4\xB1\xE8\xB4\xA5"; break;
    case 33: text = " \xE8\xAF\xB7\xE6\xB1\x82\xE7\x9A\x84\xE6\x95\xB0\xE6\x8D\xAE\xE8\x8C\x83\xE5\x9B\xB4\xE9\x94\x99\xE8\xAF\xAF"; break;
    default: break;
  }
  if (text)
    LOG(INFO) << text;
  else
    LOG(INFO) << " Curl Else Error: " << static_cast<int>(code);
  return 1;
}

// A false from onHeaderLine returns 0, which libcurl treats as an error and ends the transfer. A
// null line or thread passes the bytes through without aborting.
size_t CLibcurlTool::HeaderCallback(char* line, size_t size, size_t count, void* userData) {
  size_t bytes = size * count;
  auto* thread = static_cast<CDownloadThread*>(userData);
  if (!line || !thread) return bytes;
  return thread->onHeaderLine(std::string_view(line, bytes)) ? bytes : 0;
}
