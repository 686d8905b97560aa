/*
 * Serves fake update-service replies on an httplib server. The constructor registers four routes,
 * and each handler that records does so through Hooks::record before anything else, then reads
 * named modes through Hooks::mode to choose a normal or failing reply. The downloader reply builds
 * a <Downloader> XML element from the Product, with size and MD5 taken through the
 * FileFolderStandIn. The cross-check reply wraps a JSON array that is either given at construction
 * or generated. mutex_ guards base_ and the release counter, which handler threads share; until
 * setBase is called, URLs begin with "/files/".
 */
#include "UpdateServiceStandIn.h"

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "FileFolderStandIn.h"
#include "src/CMd5.h"

namespace {

// Escapes the four characters that could end element text or a double-quoted attribute;
// apostrophes pass unchanged. Each input character is handled once, so "&amp;" in the input
// becomes "&amp;amp;".
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The tag name is written raw and only the value is escaped: child("Md5", "a<b") gives
// <Md5>a&lt;b</Md5>.
std::string child(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + xmlEscaped(value) + "</" + name + ">";
}

std::string fileMd5(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, which is then sent as an empty Md5.
  if (!in) return {};
  CMd5 md5;
  std::vector<char> chunk(1 << 20);
  // The loop still runs when read fails but gcount is positive, so the last partial chunk is
  // hashed; it ends at the first read that yields nothing.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
    md5.update(chunk.data(), static_cast<std::size_t>(in.gcount()));
  return md5.hexDigest();
}

}  // namespace

UpdateServiceStandIn::UpdateServiceStandIn(httplib::Server& server, Hooks hooks,
                                           const FileFolderStandIn& files, Product product,
                                           std::string subProgramsJson)
    : hooks_(std::move(hooks)),
      files_(files),
      product_(std::move(product)),
      subProgramsJson_(std::move(subProgramsJson)) {
  // The handlers capture this, so the object must outlive the server's serving.
  routes(server);
}

void UpdateServiceStandIn::setBase(const std::string& base) {
  // Handlers read base_ on the server's worker threads, so writes take the same lock.
  std::lock_guard lock(mutex_);
  base_ = base;
}

void UpdateServiceStandIn::routes(httplib::Server& server) {
  server.Get("/queryDownloader", [this](const httplib::Request& req, httplib::Response& res) {
    queryDownloader(req, res);
  });
  server.Get("/download/checkCross", [this](const httplib::Request& req, httplib::Response& res) {
    checkCross(req, res);
  });
  server.Post("/api/exception/send", [this](const httplib::Request& req, httplib::Response& res) {
    hooks_.record(req);
    res.set_content("{\"code\":0}", "application/json");
  });
  // Each release bumps the counter and wakes all waiters, so one POST frees every reply held at
  // that moment.
  server.Post("/_release_queryDownloader", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      ++releases_;
    }
    released_.notify_all();
    res.set_content("ok", "text/plain");
  });
}

void UpdateServiceStandIn::holdIfAsked() {
  // Only the value "1" holds the reply; any other value returns at once.
  if (hooks_.mode("downloader_hold", "") != "1") return;
  std::unique_lock lock(mutex_);
  // The wait ends only on a release made after this snapshot, so earlier releases do not count.
  // The predicate also absorbs spurious wakeups, and after 30 s the reply goes out anyway.
  const auto seen = releases_;
  released_.wait_for(lock, std::chrono::seconds(30), [&] { return releases_ != seen; });
}

void UpdateServiceStandIn::queryDownloader(const httplib::Request& req, httplib::Response& res) {
  hooks_.record(req);
  holdIfAsked();
  const std::string kind = hooks_.mode("downloader", "");
  std::string element;
  // "none" leaves the element empty; any other value, including "", builds the real element.
  if (kind == "broken") {
    element = "<Downloader><Md5>0123</Software_version><Filesize>12</Downloader>";
  } else if (kind == "unclosed") {
    element = "<Downloader>" + child("Md5", "0123456789abcdef0123456789abcdef");
  } else if (kind != "none") {
    element = downloaderElement();
  }
  // atoi turns a non-numeric status mode into 0.
  res.status = std::atoi(hooks_.mode("downloader_status", "200").c_str());
  res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Reply code=\"0\">\n" + element +
                      "\n</Reply>\n",
                  "text/xml");
}

std::string UpdateServiceStandIn::productMd5() {
  // An empty file name or a negative size gives an empty MD5 without opening anything.
  const long long size = product_.file.empty() ? -1 : files_.sizeOf(product_.file);
  return size < 0 ? std::string() : fileMd5(files_.pathOf(product_.file));
}

std::string UpdateServiceStandIn::downloaderElement() {
  std::string base;
  {
    std::lock_guard lock(mutex_);
    base = base_;
  }
  // With no product file, a default installer name is still used for the URL and the size.
  const std::string file = product_.file.empty() ? "OrvantaScreenRecorder_setup.exe" : product_.file;
  const long long size = files_.sizeOf(file);
  std::string url = hooks_.mode("product_url", base + "/files/" + file);
  std::string name = hooks_.mode("product_name", product_.name);
  std::string md5 = hooks_.mode("product_md5", "");
  std::string process = hooks_.mode("product_process", product_.process);
  // An empty product_md5 mode, which is also the default, falls back to hashing the file.
  if (md5.empty()) md5 = productMd5();
  // "huge" is applied after the other modes, so it overrides url, name, md5 and process; version
  // and size keep their values.
  if (hooks_.mode("downloader", "") == "huge") {
    const std::string huge(1 << 20, 'a');
    url = base + "/files/" + huge;
    name = md5 = process = huge;
  }
  // Extra_download_url defaults to the final url, so under "huge" it is 1 MiB as well. A negative
  // size is answered as 0.
  return "<Downloader>" + child("Software_id", "0") + child("Software_name", name) +
         child("Software_version", hooks_.mode("product_version", product_.version)) +
         child("Process_name", process) + child("Download_url", url) +
         child("Extra_download_url", hooks_.mode("product_extra_url", url)) + child("Md5", md5) +
         child("Filesize", hooks_.mode("product_size", std::to_string(size < 0 ? 0 : size))) +
         child("Md5_extra", "") + child("Downloader_type", "3") + "</Downloader>";
}

std::string UpdateServiceStandIn::hostileEntries() {
  Json::Value data(Json::arrayValue);
  const char* launchNames[] = {"..\\..\\Windows\\System32\\cmd.exe", "C:\\evil.exe",
                               "tool.exe\" /S \"x", "../../../bin/sh", "tool\r\n.exe"};
  const char* folders[] = {"..\\..\\Windows", "C:\\Windows\\System32", "a\"b", "/etc", "x\ty"};
  // Pairs the i-th launch name with the i-th folder, giving five entries with pids 900 to 904, one
  // shared parent pid and the same escaping download URL.
  for (int i = 0; i < 5; ++i) {
    Json::Value e(Json::objectValue);
    e["pid"] = 900 + i;
    e["parent_pid"] = 8740;
    e["download"] = "http://127.0.0.1:1/files/..%2f..%2fetc%2fpasswd";
    e["file_size"] = "1024";
    e["file_md5"] = "0123456789abcdef0123456789abcdef";
    e["launch_name"] = launchNames[i];
    e["install_dir"] = folders[i];
    e["country_limit"] = "";
    data.append(e);
  }
  return Json::writeString(Json::StreamWriterBuilder(), data);
}

void UpdateServiceStandIn::checkCross(const httplib::Request& req, httplib::Response& res) {
  hooks_.record(req);
  std::string data = hooks_.mode("cross_data", "");
  // Precedence is cross_data, then the hostile entries, then the constructor's JSON, then "[]".
  if (data.empty()) data = hooks_.mode("cross", "") == "hostile" ? hostileEntries() : subProgramsJson_;
  if (data.empty()) data = "[]";
  // The status is inserted unquoted, so it must be valid JSON text such as a number.
  const std::string status = hooks_.mode("cross_status", "200");
  res.set_content("{\"status\":" + status + ",\"msg\":\"ok\",\"data\":" + data + "}",
                  "application/json");
}
