#pragma once
// The telemetry stand-ins as the tests see them: their loopback base URL, their record of
// requests and their failure modes. CTest starts them once per run (fixture) and names the file
// that holds their port in TELEMETRY_STANDIN_PORT_FILE.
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
  // The recorded requests, oldest first, optionally only those with this path.
  Json::Value recorded(const std::string& path = "") const;

private:
  int port_ = 0;
};
