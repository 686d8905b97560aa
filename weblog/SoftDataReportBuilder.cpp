/*
 * Builds the analytics report text from the caller's funnel JSON and the computed values.
 * parseObject turns the input into an object, which is empty when the input does not parse. common
 * and monitor copy selected input members into their sections, each with its own default.
 * buildSoftDataReport then assembles common, start.entry, actions, the optional monitor section
 * and the timestamp. It writes the result with three-space indentation and a trailing newline.
 */
#include "SoftDataReportBuilder.h"

#include <json/json.h>

#include <memory>

namespace {

// Input members are copied as they are (any JSON type); only their absence gives the default.
Json::Value member(const Json::Value& input, const char* name, const Json::Value& fallback) {
  return input.isMember(name) ? input[name] : fallback;
}

Json::Value parseObject(const std::string& text) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 200;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value parsed;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors) || !parsed.isObject())
    return Json::Value(Json::objectValue);
  return parsed;
}

Json::Value common(const Json::Value& in, const ReportComputed& c) {
  const Json::Value empty("");
  const Json::Value zero(0);
  Json::Value out(Json::objectValue);
  out["uid"] = c.uid;
  out["session_id"] = c.sessionId;
  out["pid"] = member(in, "pid", zero);
  out["brand"] = member(in, "brand", empty);
  out["model"] = member(in, "model", empty);
  out["channel"] = member(in, "channel", empty);
  out["is_new"] = member(in, "is_new", zero);
  // mac and os are fixed values, never read from the input.
  out["mac"] = "";
  out["os"] = "Win";
  out["os_version"] = c.osVersion;
  for (const char* name : {"product", "product_version", "email", "phone"})
    out[name] = member(in, name, empty);
  // These four default to JSON null rather than "" or 0 when the input lacks them.
  for (const char* name : {"is_vip", "is_login", "cross_end_id", "source_type"})
    out[name] = member(in, name, Json::Value());
  for (const char* name : {"tools_version", "tools_lang", "kit_type"})
    out[name] = member(in, name, empty);
  return out;
}

Json::Value monitor(const Json::Value& in) {
  const Json::Value empty("");
  const Json::Value zero(0);
  // The two times default to a 64-bit zero, unlike the other numeric defaults.
  const Json::Value zero64(Json::Int64(0));
  Json::Value ext(Json::objectValue);
  ext["parent_pid"] = member(in, "monitor_main_pid", zero);
  ext["pid"] = member(in, "monitor_sub_pid", zero);
  ext["ext_others"] = member(in, "monitor_ext1", empty);
  Json::Value param(Json::objectValue);
  param["start_time"] = member(in, "monitor_start_time", zero64);
  param["error_time"] = member(in, "monitor_error_time", zero64);
  param["line_id"] = member(in, "monitor_line_id", zero);
  param["error_code"] = member(in, "monitor_error_code", empty);
  param["total_memory"] = member(in, "monitor_total_memory", empty);
  param["remain_memory"] = member(in, "monitor_remain_memory", empty);
  param["ext"] = ext;
  param["user_ext"] = member(in, "monitor_user_ext", empty);
  Json::Value out(Json::objectValue);
  out["monitor_type"] = member(in, "monitor_type", empty);
  out["guid"] = member(in, "monitor_guid", empty);
  out["param"] = param;
  return out;
}

}  // namespace

std::string buildSoftDataReport(const std::string& inputJson, const ReportComputed& computed) {
  const Json::Value in = parseObject(inputJson);
  Json::Value report(Json::objectValue);
  report["common"] = common(in, computed);
  if (in.isMember("entry")) report["start"]["entry"] = in["entry"];
  // actions is always present, null when the input has none; start is added only with an entry,
  // and monitor only when monitor_type is given.
  report["actions"] = member(in, "actions", Json::Value());
  if (in.isMember("monitor_type")) report["monitor"] = monitor(in);
  report["ts"] = Json::Int64(computed.timestampMs);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "   ";
  return Json::writeString(writer, report) + "\n";
}
