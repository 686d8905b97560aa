#pragma once
// The main window's decisions about an install attempt that need no window to be made: which
// box a failed download shows, how fast the install creep runs, the labels of the install
// click, where the manual-download link leads, the install folder from the path field, and the
// close code. The window applies them on its UI thread.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Target.h"
#include "src/FlowVocabulary.h"

class InstallWindowRules {
public:
  // Message box kind for WM_DOWNLOAD_FAILED's result: 9 network down, 10 no speed (also a failing
  // CDN, which then counts against the CDN: cdnFailed is set), 8 anything else.
  static int failBoxKind(int downloadResult, bool& cdnFailed);

  // Period of the install creep timer for the bytes being installed (package and sub-program
  // packages): about four milliseconds per 700 KiB, 0 below that.
  static std::int64_t setupCreepPeriodMs(std::uint64_t totalBytes);

  // "StartTimeDate" and "StartTimeHour" labels: the moment in UTC+8, "YYYY-MM-DD" and "hh".
  struct StartTime {
    std::string date;
    std::string hour;
  };
  static StartTime startTimeLabels(std::time_t utcNow);

  // Language name of the "SetLanguage" event by the window's language index.
  static const char* languageName(int languageIndex);

  // The manual-download link: the URL the attempt used, else the first usable one of the
  // configuration (a direct URL for downloader types 1 and 3, a CDN URL for type 2); with the
  // sales-site mark of the downloader's own file name appended as "?package=" when wanted.
  static std::string adviceLink(const std::string& usedUrl, const std::vector<std::string>& urls,
                                int downloaderType, bool appendPackageName,
                                const std::string& ownFileName);

  // The install folder from the path field: on Windows "/" turned into "\"; the product folder
  // name appended with the system's separator unless the text already names it.
  static std::string installPath(const std::string& pathField, const std::string& productFolderName,
                                 char separator = platform::kPathSeparator);

  // What the window shows when it closes decides the close code and the stage it reports.
  struct WindowState {
    int mainPage = -1;        // -1 when the tab layout is missing
    int innerPage = -1;
    int progress = -1;        // -1 when there is no progress bar
    bool failLayoutVisible = false;
    bool launchPending = false;
  };
  static flow::CloseCode closeCode(const WindowState& state);
};
