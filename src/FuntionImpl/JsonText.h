#pragma once
// Parsing JSON that comes from outside (replies, files, texts handed over by callers).
#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace FuntionImpl {

// The parsed value, or nothing when the text is not JSON. Never throws: jsoncpp reports some
// malformed input (nesting deeper than its limit) by exception, which ends here.
std::optional<Json::Value> ParseJson(std::string_view text);
// The same, with the parser's error text (empty on success) for the callers that log its length.
std::optional<Json::Value> ParseJson(std::string_view text, std::string& errors);

}  // namespace FuntionImpl
