#pragma once
// An event log of a test's own whose hits stay in the process: events() lets the sender deliver
// everything queued and answers (category, action, label) of each hit in order.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "src/SingleUserLog.h"
#include "tests/support/FunnelSteps.h"
#include "tests/support/RecordingDestination.h"
#include "tests/support/TempDir.h"

using Event = std::tuple<std::string, std::string, std::string>;

class RecordedEventLog {
public:
  RecordedEventLog() : destination_(std::make_shared<RecordingDestination>()) {
    UserLogFacts facts;
    facts.exePath = dir_.file("installer.exe");
    facts.toolsVersion = "2.5.0.1";
    facts.settingsFolder = dir_.path();
    log_ = std::make_unique<CSingleUserLog>(facts, destination_);
  }

  CSingleUserLog& log() { return *log_; }

  // Once only: the sender ends after delivering.
  std::vector<Event> events() {
    log_->WaitThreadForExit();
    std::vector<Event> out;
    for (const auto& hit : destination_->ga4())
      out.emplace_back(field(hit, "ep.bm_category"), field(hit, "ep.bm_action"), field(hit, "ep.bm_label"));
    return out;
  }

  // The funnel steps sent, as "stage index action" (after events()).
  std::vector<std::string> steps() const { return funnelSteps(destination_->funnel()); }

private:
  static std::string field(const std::string& hit, const std::string& name) {
    const std::string key = "&" + name + "=";
    const auto at = hit.find(key);
    if (at == std::string::npos) return "<missing>";
    const auto from = at + key.size();
    return hit.substr(from, hit.find('&', from) - from);
  }

  TempDir dir_;
  std::shared_ptr<RecordingDestination> destination_;
  std::unique_ptr<CSingleUserLog> log_;
};
