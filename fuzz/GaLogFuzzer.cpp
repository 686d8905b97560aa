// Any bytes as "galog.json": the day and version checks must answer and leave a marker that
// records today and this version.
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "src/GaLogFile.h"

namespace {
// Created once per process; if a fresh temporary folder cannot be made, the marker goes straight
// into the temporary folder.
const std::string& markerPath() {
  static const std::string path =
      platform::joinPath(platform::makeTempFolder("galog-fuzz-").value_or(platform::tempFolder()), "galog.json");
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = markerPath();
  // The fuzz bytes become the marker's existing content before CGaLogFile opens it.
  platform::writeFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size));
  CGaLogFile marker(path);
  marker.CheckNewDay({2026, 12, 13});
  marker.CheckVersion("2.5.0.1");
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string text = platform::readFile(path, 1 << 20).value_or("");
  Json::Value v;
  std::string errors;
  // Whatever the input held, the file must now parse as a JSON object whose integer "day" and
  // string "version" equal those just passed to the checks; anything else aborts so the fuzzer
  // reports it.
  if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors) || !v.isObject() ||
      !v["day"].isInt() || v["day"].asInt() != 13 || !v["version"].isString() ||
      v["version"].asString() != "2.5.0.1")
    std::abort();
  return 0;
}
