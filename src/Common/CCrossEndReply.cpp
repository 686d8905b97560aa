/*
 * Turns a reply body into a CrossEndReply. Parse cuts the body after its last "}", parses it as
 * JSON and checks the top-level shape. It then reads each element of "data" with readEntry and
 * sorts it by unusable into entries or rejected. A field of the wrong type ends parsing with an
 * error and no entries; a missing field keeps its default.
 */
#include "src/Common/CCrossEndReply.h"

#include <json/json.h>

#include "src/FuntionImpl/JsonText.h"
#include "src/FuntionImpl/RemoteName.h"

namespace {

bool readText(const Json::Value& object, const char* name, std::string& out, std::string& error) {
  const Json::Value& v = object[name];
  // A missing or null field is not an error; out keeps its default.
  if (v.isNull()) return true;
  if (!v.isString()) {
    error = std::string("wrong type: ") + name;
    return false;
  }
  out = v.asString();
  return true;
}

bool readInt(const Json::Value& object, const char* name, int& out, std::string& error) {
  const Json::Value& v = object[name];
  if (v.isNull()) return true;
  // isInt rejects strings and numbers outside int range, so "pid": "7" fails.
  if (!v.isInt()) {
    error = std::string("wrong type: ") + name;
    return false;
  }
  out = v.asInt();
  return true;
}

bool readEntry(const Json::Value& e, CrossEndEntry& out, std::string& error) {
  if (!e.isObject()) {
    error = "wrong type: data element";
    return false;
  }
  // The && chain stops at the first bad field, leaving that field's error text.
  return readInt(e, "pid", out.pid, error) && readInt(e, "parent_pid", out.parent_pid, error) &&
         readText(e, "download", out.download, error) &&
         readText(e, "file_size", out.file_size, error) &&
         readText(e, "file_md5", out.file_md5, error) &&
         readText(e, "launch_name", out.launch_name, error) &&
         readText(e, "install_dir", out.install_dir, error) &&
         readText(e, "country_limit", out.country_limit, error);
}

// Empty when the entry is usable, else why not.
std::string unusable(const CrossEndEntry& e) {
  if (!FuntionImpl::IsWebUrl(e.download) ||
      !FuntionImpl::IsBareFileName(FuntionImpl::UrlFileName(e.download)))
    return "download";
  if (!FuntionImpl::IsBareFileName(e.launch_name)) return "launch_name";
  if (!FuntionImpl::IsRelativeFolder(e.install_dir)) return "install_dir";
  return {};
}

}  // namespace

CrossEndReply CCrossEndReply::Parse(const std::string& body) {
  CrossEndReply reply;
  const auto last = body.rfind('}');
  if (last == std::string::npos) {
    reply.error = "no object";
    return reply;
  }
  auto root = FuntionImpl::ParseJson(std::string_view(body).substr(0, last + 1), reply.error);
  if (!root) return reply;
  const Json::Value status = root->isObject() ? (*root)["status"] : Json::Value();
  const Json::Value data = root->isObject() ? (*root)["data"] : Json::Value();
  // status must be an int64 or absent, and data an array or absent; absent data gives a parsed
  // reply with no entries.
  if (!root->isObject() || !(status.isNull() || status.isInt64()) ||
      !(data.isNull() || data.isArray())) {
    reply.error = "wrong shape";
    return reply;
  }
  reply.status = status.isNull() ? 0 : status.asLargestInt();
  for (const Json::Value& e : data) {
    CrossEndEntry entry;
    if (!readEntry(e, entry, reply.error)) {
      // One bad element drops every entry already read, while rejected notes and dataCount stay,
      // and parsed stays false.
      reply.entries.clear();
      return reply;
    }
    // Counted before the usability check, so rejected entries are included.
    ++reply.dataCount;
    const std::string why = unusable(entry);
    if (why.empty())
      reply.entries.push_back(std::move(entry));
    else
      reply.rejected.push_back("sub-program " + std::to_string(entry.pid) + ": " + why);
  }
  reply.parsed = true;
  return reply;
}
