/*
 * Finds the installed product's executables under the trimmed install folder and logs the
 * start-window events. It then either passes the quoted paths to the window's animation or starts
 * them directly. A sub-program path is looked for only when the configuration marks a toolkit that
 * starts its sub-program, exactly one sub-program is listed, and its download succeeded. Otherwise
 * subId stays 0 and no toolkit start events are sent.
 */
#include "src/Common/ProductStart.h"

#include <easylogging++.h>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/SubProgramList.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/ProductLaunch.h"
#include "src/SingleUserLog.h"

namespace {

// Only spaces and tabs are trimmed: "  C:\App \t" becomes "C:\App", and an all-blank text gives
// "".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// No escaping is done, so an executable that was not found becomes a bare pair of quotes.
std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

ProductStart::ProductStart(const CConfigure& config, const SubProgramList& subPrograms,
                           CSingleUserLog& events)
    : config_(config), subPrograms_(subPrograms), events_(events) {}

ProductStart::Paths ProductStart::find(const std::string& installFolderText) const {
  const std::string folder = trimmed(installFolderText);
  Paths paths;
  std::string sub;
  // A copy taken under the list's lock, so an append from the cross-end check cannot change the
  // entries while they are read.
  const auto entries = subPrograms_.snapshot();
  if (config_.IsToolkit != 0 && entries.size() == 1 && config_.StartSubProgram != 0 &&
      entries[0].info.downloaded) {
    sub = FuntionImpl::FindExe(platform::joinPath(folder, entries[0].info.installDir),
                               entries[0].info.launchName);
    paths.subId = entries[0].info.id;
  }
  // The main executable is looked for only when loadState is 2; in any other state mainQuoted is
  // an empty pair of quotes.
  const std::string main =
      config_.loadState == 2 ? FuntionImpl::FindExe(folder, config_.Process_name) : "";
  paths.mainQuoted = quoted(main);
  paths.subQuoted = quoted(sub);
  return paths;
}

bool ProductStart::run(const std::string& installFolderText, const Animation& animation) const {
  const Paths paths = find(installFolderText);
  LOG(INFO) << " get main exe: " << paths.mainQuoted << " and sub exe: " << paths.subQuoted;
  const std::string duration = std::to_string(config_.Gif_duration);
  // Without an animation the installer closes right after the start: the event must be out.
  events_.AddUserLog(flow::category::kDownload, flow::step::kStartWindow, duration.c_str(),
                     config_.Gif_duration == 0);
  events_.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting,
                            flow::stepindex::kStartWindow, flow::category::kDownload,
                            flow::coreaction::kStartWindow, flow::funnel::kNull, false, false);
  if (paths.subId != 0) {
    const std::string id = std::to_string(paths.subId);
    events_.AddUserLog(flow::category::kDownload, flow::step::kStartWindowToolkit, id.c_str(), false);
    events_.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting,
                              flow::stepindex::kStartWindowToolkit, flow::category::kDownload,
                              flow::coreaction::forSubProgram(flow::coreaction::kStartWindow, id),
                              flow::funnel::kNull, false, true);
  }
  events_.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting,
                            flow::stepindex::kBeginEnd, flow::category::kDownload,
                            flow::funnel::kCoreFuncEnd, flow::funnel::kNull, false, false);
  // A zero Gif_duration, or an empty animation, falls through to the direct start, so the
  // animation never runs without a duration.
  if (config_.Gif_duration != 0 && animation) {
    animation(paths);
    return true;
  }
  // A return of 0 counts as a started product. Any other value sends the start-failed flow error
  // and makes run return false.
  if (FuntionImpl::StartTargetMainExe(paths.mainQuoted, config_.admin_flag, paths.subQuoted, events_) == 0)
    return true;
  events_.AddUserLog(flow::category::kOther, flow::error::kFlowError, flow::error::kStartFailed, false);
  return false;
}
