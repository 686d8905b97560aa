#pragma once
// The funnel steps among the reports an event log sent, as "stage index action", in order.
#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> funnelSteps(const std::vector<std::string>& reports) {
  std::vector<std::string> steps;
  for (const auto& json : reports) {
    Json::Value root;
    std::istringstream in(json);
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) || !root.isObject())
      continue;
    const Json::Value& a = root["actions"];
    if (a.isObject() && a["core_func_name"].isString() && a["func_step"].isIntegral() &&
        a["event_action"].isString())
      steps.push_back(a["core_func_name"].asString() + " " + std::to_string(a["func_step"].asInt()) +
                      " " + a["event_action"].asString());
  }
  return steps;
}
