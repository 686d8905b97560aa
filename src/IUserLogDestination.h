#pragma once
// Where the event log's records leave the process. The installer sends through the web log
// client; tests install a recording destination and the command-line tools and benchmarks one
// that sends nothing, so that no run of theirs reaches an analytics service.
#include <string>

class IUserLogDestination {
public:
  virtual ~IUserLogDestination() = default;
  // Establishes the machine and user identity before the first send; 0 on success.
  virtual int InitIdentity() = 0;
  // One GA4 hit fragment; 0 when the collector took it.
  virtual int SendGA4Hit(const std::string& fragment) = 0;
  // One funnel report (JSON text); 0 when the collector took it.
  virtual int SoftDataReport(const std::string& json) = 0;
};

// Takes every record and sends nothing.
class NullUserLogDestination final : public IUserLogDestination {
public:
  int InitIdentity() override { return 0; }
  int SendGA4Hit(const std::string&) override { return 0; }
  int SoftDataReport(const std::string&) override { return 0; }
};
