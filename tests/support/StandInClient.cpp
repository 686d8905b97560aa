/*
 * Talks to the test telemetry servers over loopback HTTP with libcurl. The constructor reads their
 * port from the file named in the environment, every control call is a POST with an empty body to
 * a path under base(), and recorded() fetches the request log as JSON with a GET and filters it.
 * No call reports a transport failure; a failed request just yields an empty or partial body.
 */
#include "StandInClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "platform/Files.h"
#include "platform/Target.h"
#include "weblog/UrlEncoding.h"

namespace {

// Appends each chunk to the std::string given as CURLOPT_WRITEDATA; returning the full byte count
// tells libcurl the chunk was consumed.
size_t append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string request(const std::string& url, bool post) {
  std::string body;
  CURL* curl = curl_easy_init();
  if (!curl) return body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // Keeps libcurl from using signals.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An empty POSTFIELDS turns the request into a POST with an empty body.
  if (post) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
  // The result code is ignored; on failure body holds whatever arrived, possibly nothing.
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return body;
}

// A path from the environment of the test run, as this program names it.
std::string pathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::string path = value;
  // Under Wine the Linux file system is drive Z:.
  if (platform::kIsWindows && path.front() == '/') path = "Z:" + path;
  return path;
}

}  // namespace

StandInClient::StandInClient() {
  const std::string path = pathFromEnvironment("TELEMETRY_STANDIN_PORT_FILE");
  if (path.empty()) return;
  // A missing file reads as "0", and text that does not start with digits also gives 0, so
  // available() stays false.
  port_ = std::atoi(platform::readFile(path, 64).value_or("0").c_str());
}

void StandInClient::post(const std::string& path) const { request(base() + path, true); }

std::string StandInClient::filesDir() const { return pathFromEnvironment("STANDIN_FILES_DIR"); }

void StandInClient::reset() const { request(base() + "/_reset", true); }

void StandInClient::mode(const std::string& name, const std::string& value) const {
  request(base() + "/_mode?" + percentEncodeValue(name) + "=" + percentEncodeValue(value), true);
}

Json::Value StandInClient::recorded(const std::string& path) const {
  const std::string text = request(base() + "/_recorded", false);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value all;
  std::string errors;
  // An empty or malformed body, or one that is not a JSON array, gives an empty array rather than
  // an error.
  if (!reader->parse(text.data(), text.data() + text.size(), &all, &errors) || !all.isArray())
    return Json::Value(Json::arrayValue);
  if (path.empty()) return all;
  Json::Value out(Json::arrayValue);
  for (const auto& r : all)
    if (r.isObject() && r["path"].isString() && r["path"].asString() == path) out.append(r);
  return out;
}
