/*
 * Registers the two signed content endpoints and the banner pictures on the given server. Each
 * endpoint request is recorded, then checked by refused, and only then answered by a body builder
 * that reads the modes current at that moment. Recording and modes come from the functions passed
 * in, so behaviour can change between requests without re-registering anything.
 */
#include "ContentServiceStandIn.h"

#include <json/json.h>

#include <cstdlib>

#include "src/CMd5.h"
#include "tests/support/TinyPicture.h"

namespace {

std::string write(const Json::Value& value) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  return Json::writeString(w, value);
}

std::string baseOf(const httplib::Request& req) { return "http://" + req.get_header_value("Host"); }

Json::Value link(const char* field, const std::string& url) {
  Json::Value u(Json::objectValue);
  u["field"] = field;
  u["url"] = url;
  return u;
}

}  // namespace

ContentServiceStandIn::ContentServiceStandIn(httplib::Server& server, std::string salt,
                                             Record record, Mode mode)
    : server_(server), salt_(std::move(salt)), record_(std::move(record)), mode_(std::move(mode)) {
  routes();
}

// The target is split at the first '?' and then at "&verify=": the text between is the signed
// part, hashed followed by the salt, and the text after is the expected digest. For
// "/a?x=1&y=2&verify=V", "x=1&y=2" plus the salt is hashed. No query, no "&verify=" or an empty
// salt all fail.
bool ContentServiceStandIn::SignatureValid(const std::string& target, const std::string& salt) {
  const auto question = target.find('?');
  if (question == std::string::npos) return false;
  const std::string query = target.substr(question + 1);
  const auto mark = query.find("&verify=");
  if (mark == std::string::npos) return false;
  const std::string signedPart = query.substr(0, mark);
  const std::string verify = query.substr(mark + 8);
  CMd5 md5;
  md5.update(signedPart.data(), signedPart.size());
  md5.update(salt.data(), salt.size());
  return !salt.empty() && verify == md5.hexDigest();
}

bool ContentServiceStandIn::refused(const httplib::Request& req, httplib::Response& res) {
  // The signature is checked before any mode, so a bad one answers 401 whatever content_code says.
  if (!SignatureValid(req.target, salt_)) {
    res.status = 401;
    res.set_content("{\"code\":401,\"msg\":\"verify mismatch\"}", "application/json");
    return true;
  }
  const std::string code = mode_("content_code", "");
  if (code.empty()) return false;
  // The code is parsed with atoi: "503" gives {"code":503,"msg":"refused"}, and text that is not a
  // number gives 0. The HTTP status stays the library default.
  res.set_content("{\"code\":" + std::to_string(std::atoi(code.c_str())) + ",\"msg\":\"refused\"}",
                  "application/json");
  return true;
}

std::string ContentServiceStandIn::privacyBody(const std::string& base) {
  const std::string shape = mode_("content_shape", "");
  // wrong_types sends urls as a string where an array of links is expected.
  if (shape == "wrong_types") return "[{\"lang_code\":\"en\",\"urls\":\"" + base + "/legal\"}]";
  const std::string empty = mode_("privacy_empty", "");
  Json::Value entries(Json::arrayValue);
  for (const char* lang : {"en", "ja"}) {
    Json::Value e(Json::objectValue);
    e["lang_code"] = lang;
    // privacy_empty blanks that one link in both the en and the ja entries.
    e["urls"].append(link("p", empty == "p" ? "" : base + "/legal/privacy-" + lang));
    e["urls"].append(link("tc", empty == "tc" ? "" : base + "/legal/terms-" + lang));
    entries.append(e);
  }
  if (shape != "object") return write(entries);
  Json::Value wrapped(Json::objectValue);
  wrapped["code"] = 200;
  wrapped["data"] = entries;
  return write(wrapped);
}

std::string ContentServiceStandIn::bannerBody(const std::string& base) {
  const std::string shape = mode_("content_shape", "");
  if (shape == "wrong_types")
    return "[{\"banner_url\":\"" + base + "/cbs_pics/1.png\",\"sort\":\"1\"}]";
  // banner_count is parsed with atoi; zero, negative or non-numeric values give an empty list.
  // Slide numbers run from 1 to count and match the picture paths.
  const int count = std::atoi(mode_("banner_count", "3").c_str());
  Json::Value entries(Json::arrayValue);
  for (int sort = 1; sort <= count; ++sort) {
    Json::Value e(Json::objectValue);
    e["banner_url"] = base + "/cbs_pics/" + std::to_string(sort) + ".png";
    e["jump_url"] = base + "/promo/" + std::to_string(sort);
    e["prompt"] = "Slide " + std::to_string(sort) + " \xE2\x80\x94 try it";
    e["sort"] = sort;
    entries.append(e);
  }
  if (shape != "object") return write(entries);
  Json::Value wrapped(Json::objectValue);
  wrapped["code"] = 200;
  wrapped["data"] = entries;
  return write(wrapped);
}

void ContentServiceStandIn::routes() {
  server_.Get("/api/v1/user_privacy_info", [this](const httplib::Request& req, httplib::Response& res) {
    record_(req);
    if (!refused(req, res)) res.set_content(privacyBody(baseOf(req)), "application/json");
  });
  server_.Get("/api/v1/banners", [this](const httplib::Request& req, httplib::Response& res) {
    record_(req);
    if (!refused(req, res)) res.set_content(bannerBody(baseOf(req)), "application/json");
  });
  server_.Get(R"(/cbs_pics/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
    record_(req);
    // The comparison is textual: banner_missing=2 fails "/cbs_pics/2.png" but not
    // "/cbs_pics/02.png". Every other number gets the same picture, even numbers past
    // banner_count.
    if (req.matches[1].str() == mode_("banner_missing", "")) {
      res.status = 404;
      return;
    }
    res.set_content(tinyPng(650, 300), "image/png");
  });
}
