// Any bytes as the funnel JSON handed to the analytics report: the report must still be built,
// and must itself be JSON with its fixed members.
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "weblog/SoftDataReportBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string report = buildSoftDataReport(input, {"uid", "session", "os", 1});
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value parsed;
  std::string errors;
  if (!reader->parse(report.data(), report.data() + report.size(), &parsed, &errors) ||
      !parsed.isObject() || !parsed["common"].isObject() || !parsed["ts"].isIntegral())
    std::abort();
  return 0;
}
