#pragma once
// The analytics report (protocol layout "2.0") built around the funnel JSON that the event log
// hands over. Any input text is accepted: one that does not parse, or is not a JSON object,
// counts as an empty object and the report carries only defaults and computed members.
#include <cstdint>
#include <string>

struct ReportComputed {
  std::string uid;
  std::string sessionId;
  std::string osVersion;
  std::int64_t timestampMs = 0;
};

std::string buildSoftDataReport(const std::string& inputJson, const ReportComputed& computed);
