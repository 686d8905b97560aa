#pragma once
// The telemetry stand-ins as the tests see them: their loopback base URL, their record of
// requests and their failure modes. CTest starts them once per run (fixture) and names the file
// that holds their port in TELEMETRY_STANDIN_PORT_FILE, and the folder whose files they serve
// under "/files/" in STANDIN_FILES_DIR.
#include <json/json.h>

#include <string>

class StandInClient {
public:
  StandInClient();
  bool available() const { return port_ > 0; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Forgets the recorded requests and every mode.
  void reset() const;
  void mode(const std::string& name, const std::string& value) const;
  // A control request without a body (for example "/_release_queryDownloader").
  void post(const std::string& path) const;
  // The served folder, as this program names it; "" when the run names none.
  std::string filesDir() const;
  // The recorded requests, oldest first, optionally only those with this path.
  Json::Value recorded(const std::string& path = "") const;

private:
  int port_ = 0;
};
