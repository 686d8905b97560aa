#include "CurlHttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "src/FuntionImpl/LoopbackUrl.h"

namespace {

struct Sink {
  std::string body;
};

struct Step {
  std::function<CURLcode()> set;
  const char* failure;  // nullptr: not logged
  bool stops;
};

size_t appendReply(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body.size() + bytes > CurlHttpClient::kMaxReplyBytes) return 0;
  sink->body.append(data, bytes);
  return bytes;
}

// libcurl's global state is set up once, before any thread makes a handle.
void initCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) { initCurlOnce(); }

void CurlHttpClient::SetProxy(const std::string& proxy) {
  std::lock_guard lock(mutex_);
  proxy_ = proxy;
}

std::string CurlHttpClient::proxy() const {
  std::lock_guard lock(mutex_);
  return proxy_;
}

long CurlHttpClient::ResponseCode() const {
  std::lock_guard lock(mutex_);
  auto it = replies_.find(std::this_thread::get_id());
  return it == replies_.end() ? 0 : it->second.status;
}

std::string CurlHttpClient::ResponseBody() const {
  std::lock_guard lock(mutex_);
  auto it = replies_.find(std::this_thread::get_id());
  return it == replies_.end() ? std::string() : it->second.body;
}

int CurlHttpClient::Post(const std::string& url, const std::string& header, const std::string& body) {
  return request(url, header, &body);
}

int CurlHttpClient::Get(const std::string& url, const std::string& header) {
  return request(url, header, nullptr);
}

void CurlHttpClient::logFailure(const char* format, int code) const {
  if (options_.errorLogFolder.empty() || !platform::folderExists(options_.errorLogFolder)) return;
  const auto t = platform::localTimeNow();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "[%u/%u/%u-%u:%u:%u] ", unsigned(t.year), unsigned(t.month),
                unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
  char message[128];
  std::snprintf(message, sizeof message, format, code);
  // The error log has a process-wide base name, which the installer leaves empty.
  const std::string path = platform::joinPath(options_.errorLogFolder, ".log");
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fputs(stamp, f);
    std::fputs(message, f);
    std::fclose(f);
  }
}

void CurlHttpClient::keepReply(Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[std::this_thread::get_id()] = std::move(reply);
}

int CurlHttpClient::setEssentials(void* handle, void* sink) const {
  // The writer and the limit on the whole request come first and unconditionally: without the
  // writer libcurl would hand the reply to its default writer, which takes the sink for a FILE*,
  // and without the limit a peer sending a byte now and then would hold the request for hours.
  CURL* curl = handle;
  const Step essentials[] = {
      {[&] { return curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReply); }, "Failed to set CURLOPT_WRITEFUNCTION [%d]\n", true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink); }, "Failed to set CURLOPT_WRITEDATA [%d]\n", true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs); }, "Failed to set time out [%d]\n", true},
  };
  for (const auto& step : essentials)
    if (const CURLcode rc = step.set(); rc != CURLE_OK) {
      logFailure(step.failure, rc);
      return rc;
    }
  return CURLE_OK;
}

void CurlHttpClient::configure(void* handle, const std::string& url) const {
  CURL* curl = handle;
  const std::string proxyText = proxy();
  // A test authority only ever stands in for the system's trust with loopback servers; a
  // settings file cannot make the installer trust another party for real hosts.
  const std::string caBundle = isLoopbackUrl(url) ? options_.caBundle : std::string();
  // A failing step is logged and the rest of the configuration is skipped; the request still
  // goes on. Peer and host verification are libcurl's defaults (on) and stay on.
  const Step configuration[] = {
      {[&] { return options_.cookieFile.empty() ? CURLE_OK : curl_easy_setopt(curl, CURLOPT_COOKIEJAR, options_.cookieFile.c_str()); }, nullptr, true},
      {[&] { return options_.cookieFile.empty() ? CURLE_OK : curl_easy_setopt(curl, CURLOPT_COOKIEFILE, options_.cookieFile.c_str()); }, nullptr, true},
      {[&] { return caBundle.empty() ? CURLE_OK : curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str()); }, nullptr, true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); }, nullptr, true},
      {[&] { return proxyText.empty() ? CURLE_OK : curl_easy_setopt(curl, CURLOPT_PROXY, proxyText.c_str()); }, nullptr, true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L); }, "Failed to set connection time out [%d]\n", true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L); }, "Failed to CURLOPT_FOLLOWLOCATION [%d]\n", false},
  };
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  for (const auto& step : configuration) {
    const CURLcode rc = step.set();
    if (rc == CURLE_OK) continue;
    if (step.failure) logFailure(step.failure, rc);
    if (step.stops) break;
  }
}

int CurlHttpClient::request(const std::string& url, const std::string& header,
                            const std::string* body) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    logFailure("Failed to create CURL connection\n", 0);
    keepReply({});
    return CURLE_FAILED_INIT;
  }
  Sink sink;
  CURLcode result = static_cast<CURLcode>(setEssentials(curl, &sink));
  if (result != CURLE_OK) {
    keepReply({});
    curl_easy_cleanup(curl);
    return result;
  }
  configure(curl, url);

  curl_slist* headers = header.empty() ? nullptr : curl_slist_append(nullptr, header.c_str());
  std::vector<Step> requestSteps = {
      {[&] { return curl_easy_setopt(curl, CURLOPT_URL, url.c_str()); }, "Failed to set CURLOPT_URL [%d]\n", true},
      {[&] { return curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers); }, "Failed to set CURLOPT_HTTPHEADER [%d]\n", true},
  };
  if (body) {
    requestSteps.push_back({[&] { return curl_easy_setopt(curl, CURLOPT_POST, 1L); }, "Failed to set CURLOPT_POST [%d]\n", true});
    requestSteps.push_back({[&] { return curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size())); }, "Failed to set CURLOPT_POSTFIELDS [%d]\n", true});
    requestSteps.push_back({[&] { return curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data()); }, "Failed to set CURLOPT_POSTFIELDS [%d]\n", true});
  }
  requestSteps.push_back({[&] { return curl_easy_perform(curl); }, "Failed to perform request [%d]\n", true});

  for (const auto& step : requestSteps)
    if ((result = step.set()) != CURLE_OK) {
      logFailure(step.failure, result);
      break;
    }
  long status = 0;
  if (result == CURLE_OK) {
    result = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK) logFailure("Failed to perform request [%d]\n", result);
  }
  // A failed request leaves no reply behind, not even the one before it.
  keepReply(result == CURLE_OK ? Reply{status, std::move(sink.body)} : Reply{});
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}
