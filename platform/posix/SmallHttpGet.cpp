/*
 * Downloads a URL with libcurl into memory, with a size cap and timeouts, and appends the body to
 * the caller's string only on a complete 200 reply. append is the write callback: it collects
 * chunks into a Sink and aborts the transfer once the running total would pass kSmallGetMaxBytes,
 * and smallHttpGet checks the Sink's flag after curl_easy_perform returns.
 */
#include "../SmallHttpGet.h"

#include <curl/curl.h>

#include <chrono>

namespace platform {
namespace {

struct Sink {
  std::string body;
  bool tooLarge = false;
};

// Returning fewer bytes than offered makes curl stop with a write error. Example: with 10 bytes of
// room left, a 20-byte chunk sets tooLarge and keeps none of that chunk.
size_t append(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body.size() + bytes > kSmallGetMaxBytes) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->body.append(data, bytes);
  return bytes;
}

std::string agent() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count();
  // The steady clock's count differs from call to call, so each request carries a different agent
  // string.
  return "Agent" + std::to_string(ms);
}

}  // namespace

int smallHttpGet(const std::string& url, std::string& reply, const std::string& caBundle) {
  CURL* curl = curl_easy_init();
  if (!curl) return -1;
  Sink sink;
  curl_slist* headers = nullptr;
  for (const char* h : {"Accept: */*", "Accept-Language: zh-cn",
                        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)"})
    headers = curl_slist_append(headers, h);
  const std::string userAgent = agent();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 6000L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kSmallGetTotalMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // On any failure reply stays as it was; on success the body is appended to whatever reply
  // already held, not assigned. status stays 0 when no response arrived, which also counts as
  // failure.
  if (rc != CURLE_OK || status != 200 || sink.tooLarge) return -1;
  reply += sink.body;
  return 0;
}

}  // namespace platform
