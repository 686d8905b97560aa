#include "GaLogFile.h"

#include <json/json.h>

#include <memory>

#include "platform/Files.h"

namespace {

// A day marker is a few dozen bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxBytes = 64 * 1024;

// The recorded object, or an empty one when the file is missing, unreadable, not JSON or not an
// object; the caller rewrites it then.
Json::Value readObject(const std::string& path, bool* exists) {
  *exists = platform::fileExists(path);
  Json::Value root(Json::objectValue);
  auto text = platform::readFile(path, kMaxBytes);
  if (!text) return root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value parsed;
  std::string errors;
  if (reader->parse(text->data(), text->data() + text->size(), &parsed, &errors) &&
      parsed.isObject())
    root = parsed;
  return root;
}

bool writeObject(const std::string& path, const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  return platform::writeFileAtomic(path, Json::writeString(builder, root) + "\n");
}

bool memberEquals(const Json::Value& root, const char* name, int value) {
  const Json::Value& v = root[name];
  return v.isInt() && v.asInt() == value;
}

}  // namespace

bool CGaLogFile::CheckNewDay(const LocalDate& today) {
  std::lock_guard lock(mutex_);
  bool exists = false;
  Json::Value root = readObject(path_, &exists);
  if (exists && memberEquals(root, "year", today.year) && memberEquals(root, "month", today.month) &&
      memberEquals(root, "day", today.day))
    return false;
  root["year"] = today.year;
  root["month"] = today.month;
  root["day"] = today.day;
  writeObject(path_, root);
  return true;
}

bool CGaLogFile::CheckVersion(const std::string& toolsVersion) {
  std::lock_guard lock(mutex_);
  bool exists = false;
  Json::Value root = readObject(path_, &exists);
  const Json::Value& recorded = root["version"];
  if (recorded.isString() && recorded.asString() == toolsVersion) return false;
  root["version"] = toolsVersion;
  return writeObject(path_, root);
}
