/*
 * Table tests for the install window's decision helpers: which failure box a download result
 * opens, how fast install progress creeps, start-time labels, language names, the manual download
 * link, the install path built from the path field, and the close code and stage for what the
 * window shows. Each helper is a pure function checked row by row.
 */
#include <gtest/gtest.h>

#include "src/Common/InstallWindowRules.h"

namespace {

// Results 9 and 10 open boxes of the same number. Result 11 also opens box 10 but sets the CDN
// flag. Every other result listed opens box 8 and clears the flag.
TEST(InstallWindowRulesTest, FailedDownloadsPickTheirBox) {
  struct Case { int result; int kind; bool cdn; };
  const Case cases[] = {{9, 9, false}, {10, 10, false}, {11, 10, true}, {14, 8, false},
                        {6, 8, false}, {13, 8, false}, {0, 8, false}};
  for (const auto& c : cases) {
    // The flag starts opposite to the expected value, so the check proves it is written on every
    // call.
    bool cdn = !c.cdn;
    EXPECT_EQ(InstallWindowRules::failBoxKind(c.result, cdn), c.kind) << c.result;
    EXPECT_EQ(cdn, c.cdn) << c.result;
  }
}

// The period is 4 ms for each whole 700 KiB (716800 bytes) installed. 100 MiB is 146 whole steps,
// giving 584, and one byte short of the first step gives 0. 5 GiB is 7489 steps, giving 29956,
// which needs 64-bit arithmetic.
TEST(InstallWindowRulesTest, InstallCreepFollowsTheBytesInstalled) {
  EXPECT_EQ(InstallWindowRules::setupCreepPeriodMs(100ull << 20), 584);
  EXPECT_EQ(InstallWindowRules::setupCreepPeriodMs(700 * 1024 - 1), 0);
  EXPECT_EQ(InstallWindowRules::setupCreepPeriodMs(700 * 1024), 4);
  EXPECT_EQ(InstallWindowRules::setupCreepPeriodMs(0), 0);
  // Past 4 GiB (a package with its sub-programs) the period keeps growing, no wrap.
  EXPECT_EQ(InstallWindowRules::setupCreepPeriodMs(5ull << 30), 29956);
}

// Epoch seconds are shifted by eight hours before being split, so a late UTC evening rolls into
// the next calendar day. The hour keeps its leading zero.
TEST(InstallWindowRulesTest, StartTimeIsChinaStandardTime) {
  // 2026-12-13 18:30:05 UTC is 2026-12-14 02:30:05 in UTC+8.
  const auto labels = InstallWindowRules::startTimeLabels(1797186605);
  EXPECT_EQ(labels.date, "2026-12-14");
  EXPECT_EQ(labels.hour, "02");
}

// Indexes past either end of the table fall back to English.
TEST(InstallWindowRulesTest, LanguageNamesOfTheSetLanguageEvent) {
  const std::pair<int, const char*> cases[] = {{0, "English"}, {2, "Chinese"}, {9, "Italiano"},
                                               {10, "ChineseTrad"}, {19, "Czech"}, {20, "English"},
                                               {-1, "English"}};
  for (const auto& [index, name] : cases) EXPECT_STREQ(InstallWindowRules::languageName(index), name);
}

// A non-empty used URL is returned as is, gaining ?package=<own name> only when append is set and
// the own name has the underscore form. Otherwise type 1 or 3 takes the second listed URL and type
// 2 the first.
TEST(InstallWindowRulesTest, TheManualDownloadLink) {
  const std::vector<std::string> urls = {"https://cdn.example.com/a.exe", "https://files.example.com/a.exe"};
  struct Case { std::string used; int type; bool append; std::string own; std::string link; };
  const Case cases[] = {
      {"https://u/x.exe", 3, true, "setup_x1.exe", "https://u/x.exe?package=setup_x1.exe"},
      {"https://u/x.exe", 3, true, "setupx1.exe", "https://u/x.exe"},
      {"https://u/x.exe", 3, false, "setup_x1.exe", "https://u/x.exe"},
      {"", 1, false, "", "https://files.example.com/a.exe"},
      {"", 3, false, "", "https://files.example.com/a.exe"},
      {"", 2, false, "", "https://cdn.example.com/a.exe"},
      {"", 4, true, "setup_x1.exe", ""},  // no rule for other types: nothing opens
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstallWindowRules::adviceLink(c.used, urls, c.type, c.append, c.own), c.link)
        << c.used << " " << c.type;
  // With an empty URL list the result is an empty link rather than a read past the list.
  EXPECT_EQ(InstallWindowRules::adviceLink("", {}, 3, true, "a_b.exe"), "");
}

// Forward slashes become the given separator. The product name is appended unless the path already
// ends with it.
TEST(InstallWindowRulesTest, InstallPathFromThePathField) {
  EXPECT_EQ(InstallWindowRules::installPath("C:/Program Files/Zelvik", "Orvanta Screen Recorder", '\\'),
            "C:\\Program Files\\Zelvik\\Orvanta Screen Recorder");
  EXPECT_EQ(InstallWindowRules::installPath("D:\\Apps\\Orvanta Screen Recorder", "Orvanta Screen Recorder", '\\'),
            "D:\\Apps\\Orvanta Screen Recorder");
  EXPECT_EQ(InstallWindowRules::installPath("/opt/Zelvik", "Orvanta Screen Recorder", '/'),
            "/opt/Zelvik/Orvanta Screen Recorder");
}

// The first three fields are the main page, the inner page and the progress. The two flags matter
// only on main page 0, inner page 1, at 100. On pages 1/1, progress below 80 is close02, 80 to 90
// inclusive is close04, and above 90 is close03.
TEST(InstallWindowRulesTest, CloseCodesByWhatTheWindowShows) {
  using S = InstallWindowRules::WindowState;
  struct Case { S state; const char* code; const char* stage; };
  const Case cases[] = {
      {{0, 0, 0, false, false}, "close01", "BeforeDownload"},
      {{1, 1, 79, false, false}, "close02", "Downloading"},
      {{1, 1, 80, false, false}, "close04", "Md5Check"},
      {{1, 1, 85, false, false}, "close04", "Md5Check"},
      {{1, 1, 90, false, false}, "close04", "Md5Check"},
      {{1, 1, 91, false, false}, "close03", "Installing"},
      {{0, 1, 100, true, true}, "close05", "Installing"},
      {{0, 1, 100, false, true}, "close07", "Starting"},
      {{0, 1, 100, false, false}, "close06", "Installing"},
      {{1, 1, -1, false, false}, "", ""},   // no progress bar
      {{-1, 0, 0, false, false}, "", ""},   // no tab layout
  };
  for (const auto& c : cases) {
    const auto code = InstallWindowRules::closeCode(c.state);
    EXPECT_STREQ(code.code, c.code) << c.state.mainPage << "/" << c.state.innerPage << "/" << c.state.progress;
    EXPECT_STREQ(code.stage, c.stage);
  }
}

}  // namespace
