/*
 * Parses JSON that comes from outside with jsoncpp; a parse failure and a thrown exception both
 * end as an empty result with error text.
 */
#include "JsonText.h"

#include <memory>
#include <string>

namespace FuntionImpl {

std::optional<Json::Value> ParseJson(std::string_view text) {
  std::string errors;
  return ParseJson(text, errors);
}

std::optional<Json::Value> ParseJson(std::string_view text, std::string& errors) {
  errors.clear();
  try {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 200;  // no reply of ours nests anywhere near this deep
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
    return value;
  } catch (const std::exception& e) {
    // An exception's text goes into errors too, so callers see both kinds of failure in the same
    // way.
    errors = e.what();
    return std::nullopt;
  }
}

}  // namespace FuntionImpl
