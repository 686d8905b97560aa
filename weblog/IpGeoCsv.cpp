/*
 * Trims each line of the reply and takes the first one that starts with "success". That line is
 * split at commas into country, city and IP. A reply without such a line gives no value.
 */
#include "IpGeoCsv.h"

#include <sstream>
#include <vector>

namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<IpLocation> parseIpGeoCsv(const std::string& reply) {
  std::istringstream lines(reply);
  std::string line;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.rfind("success", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    IpLocation loc;
    loc.country = fields.size() > 1 ? fields[1] : std::string();
    loc.city = fields.size() > 5 ? fields[5] : std::string();
    const auto lastComma = line.rfind(',');
    // The IP is taken after the last comma rather than from a fixed field; a line with no comma
    // gives an empty IP, and missing fields give an empty country or city.
    loc.ip = lastComma == std::string::npos ? std::string() : line.substr(lastComma + 1);
    return loc;
  }
  return std::nullopt;
}
