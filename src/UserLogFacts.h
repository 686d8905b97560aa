#pragma once
// The facts about this process and machine that the event log puts into every record. The
// installer takes them from the system (ofThisProcess); tests give their own.
#include <functional>
#include <string>

#include "src/CConfigure/ChannelTable.h"

struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct UserLogFacts {
  std::string exePath;        // full path of the executable: version and file-name id
  std::string toolsVersion;   // "a.b.c.d", or empty without a version resource
  std::string osName;         // the installer's name of the operating system
  bool wow64 = false;         // a 32-bit process on a 64-bit system
  std::string uiLocaleName;   // "Language_Country"
  ChannelTable channels;      // the deployment's distribution-channel rows
  std::string settingsFolder; // where bm_downloader.cfg is looked for (AutoRun)
  std::function<LocalDate()> today;  // the local date; the system's when empty

  static UserLogFacts ofThisProcess();
};
