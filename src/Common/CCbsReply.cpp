/*
 * Turns content-service reply bodies into typed entry lists. envelope parses the JSON and checks
 * the optional "code"; each Parse function then walks the top-level array. A non-object element,
 * or a member of the wrong type, makes the whole reply Unparsable and drops the entries already
 * read. Values that are well-typed but unusable go into `rejected` instead. The readers fill one
 * error string, which shapeError copies into the reply.
 */
#include "src/Common/CCbsReply.h"

#include <json/json.h>

#include <optional>

#include "src/Common/EnumLanguage.h"
#include "src/FuntionImpl/JsonText.h"
#include "src/FuntionImpl/RemoteName.h"

namespace {

// A member that must be text when present; null (absent) reads as "".
bool readText(const Json::Value& object, const char* name, std::string& out, std::string& error) {
  // In a const JSON object, a missing member reads as null. So an absent member and an explicit
  // null both give an empty string.
  const Json::Value& v = object[name];
  if (v.isNull()) {
    out.clear();
    return true;
  }
  if (!v.isString()) {
    error = std::string("wrong type: ") + name;
    return false;
  }
  out = v.asString();
  return true;
}

// Parses the body, applies the "code" rule and hands back the entry array (empty for a
// top-level object, whose entries the installer does not read).
template <typename Entry>
std::optional<Json::Value> envelope(const std::string& body, CbsReply<Entry>& reply) {
  auto root = FuntionImpl::ParseJson(body, reply.error);
  if (!root) {
    reply.state = CbsReplyState::Unparsable;
    return std::nullopt;
  }
  // The test is on the raw text, so "code" anywhere in the body counts, even inside a string or a
  // nested object. The top level must then hold an integer code of 200. For example, an array body
  // that contains "code" is refused, because an array has no members.
  if (body.find("\"code\"") != std::string::npos) {
    const Json::Value* code = root->isObject() ? &(*root)["code"] : nullptr;
    if (!code || !code->isInt64() || code->asLargestInt() != 200) {
      reply.state = CbsReplyState::Refused;
      return std::nullopt;
    }
  }
  reply.state = CbsReplyState::Parsed;
  // A top-level object whose code is 200 parses as zero entries.
  return root->isArray() ? *root : Json::Value(Json::arrayValue);
}

template <typename Entry>
void shapeError(CbsReply<Entry>& reply, const std::string& error) {
  reply.state = CbsReplyState::Unparsable;
  reply.error = error;
  reply.entries.clear();
}

bool readLinkUrls(const Json::Value& urls, CbsLinkEntry& entry, std::string& error,
                  std::vector<std::string>& rejected) {
  // A missing "urls" gives an entry with no links.
  if (urls.isNull()) return true;
  if (!urls.isArray()) {
    error = "wrong type: urls";
    return false;
  }
  for (const Json::Value& u : urls) {
    if (!u.isObject()) {
      error = "wrong type: urls element";
      return false;
    }
    CbsLinkUrl link;
    if (!readText(u, "field", link.field, error) || !readText(u, "url", link.url, error))
      return false;
    // A link that is not a web URL drops only that link; the entry keeps its other links.
    if (!link.url.empty() && !FuntionImpl::IsWebUrl(link.url)) {
      rejected.push_back("link of " + entry.langCode + " is not a web URL");
      continue;
    }
    entry.urls.push_back(std::move(link));
  }
  return true;
}

// false: wrong shape (error set); an unusable banner is noted and left out.
bool readBanner(const Json::Value& e, std::vector<CbsBannerEntry>& out, std::string& error,
                std::vector<std::string>& rejected) {
  CbsBannerEntry b;
  if (!readText(e, "banner_url", b.banner_url, error) ||
      !readText(e, "jump_url", b.jump_url, error) || !readText(e, "prompt", b.prompt, error))
    return false;
  const Json::Value& sort = e["sort"];
  if (!sort.isNull() && !sort.isIntegral()) {
    error = "wrong type: sort";
    return false;
  }
  // A whole number past the signed 64-bit range is out of range, not something to convert.
  const Json::LargestInt s = sort.isInt64() ? sort.asLargestInt() : sort.isNull() ? 0 : -1;
  if (s < 1 || s > CCbsReply::kMaxSort) {
    rejected.push_back("banner sort out of range");
    return true;
  }
  b.sort = static_cast<int>(s);
  // An entry without a picture URL is kept, with no extension, and GetCbsBanner then downloads
  // nothing for it.
  if (!b.banner_url.empty()) {
    auto ext = FuntionImpl::PictureExtension(b.banner_url);
    if (!FuntionImpl::IsWebUrl(b.banner_url) || !ext) {
      rejected.push_back("banner " + std::to_string(b.sort) + " is not a picture URL");
      return true;
    }
    b.extension = *ext;
  }
  if (!b.jump_url.empty() && !FuntionImpl::IsWebUrl(b.jump_url)) {
    rejected.push_back("banner " + std::to_string(b.sort) + " jump link is not a web URL");
    // A bad jump link is cleared, but the banner is still kept.
    b.jump_url.clear();
  }
  out.push_back(std::move(b));
  return true;
}

}  // namespace

CbsReply<CbsLinkEntry> CCbsReply::ParsePrivacy(const std::string& body) {
  CbsReply<CbsLinkEntry> reply;
  auto entries = envelope(body, reply);
  if (!entries) return reply;
  for (const Json::Value& e : *entries) {
    std::string error;
    CbsLinkEntry entry;
    if (!e.isObject()) error = "wrong type: entry";
    if (error.empty() && readText(e, "lang_code", entry.langCode, error) &&
        readLinkUrls(e["urls"], entry, error, reply.rejected)) {
      // An unknown language code drops only this entry, and parsing goes on with the next one.
      if (IsLanguageCode(entry.langCode))
        reply.entries.push_back(std::move(entry));
      else
        reply.rejected.push_back("unknown language code");
      continue;
    }
    // Reached at the first shape error. The whole reply becomes Unparsable with no entries,
    // including those already accepted.
    shapeError(reply, error);
    return reply;
  }
  return reply;
}

CbsReply<CbsBannerEntry> CCbsReply::ParseBanners(const std::string& body) {
  CbsReply<CbsBannerEntry> reply;
  auto entries = envelope(body, reply);
  if (!entries) return reply;
  for (const Json::Value& e : *entries) {
    std::string error = e.isObject() ? "" : "wrong type: entry";
    if (error.empty() && readBanner(e, reply.entries, error, reply.rejected)) continue;
    shapeError(reply, error);
    return reply;
  }
  return reply;
}
