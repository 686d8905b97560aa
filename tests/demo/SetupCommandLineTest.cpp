// The switches a demo package reads from raw command lines: the installer's own forms, with the
// backslash before the folder's closing quote, and what other callers may pass.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo/RawCommandLine.h"
#include "demo/SetupCommandLine.h"

namespace {

using demo::SetupCommandLine;

// One parse expectation. An empty optional means the switch is absent; verySilent defaults to true
// and ignored to empty.
struct Case {
  const char* what;
  std::string raw;
  std::optional<std::string> dir, lang, log, track;
  bool verySilent = true;
  std::vector<std::string> ignored = {};
};

const std::optional<std::string> none;

// The trailing backslash before a closing quote is dropped, and so is one on an unquoted value
// ("C:\Orv\" gives "C:\Orv"), but a drive root keeps it ("C:\"). Quotes are removed from the
// values of dir, log and track.
std::vector<Case> cases() {
  // Switch names match in any case ("/Dir=", "/lang="). Unknown switches are kept in
  // ignoredSwitches with their quotes removed. An empty /DIR="" counts as no folder. /sptrack also
  // takes "=value", and a bare /sptrack at the end gives an empty string, not absent.
  return {
      {"main package, Windows folder with blanks and the quirk backslash",
       R"( /VERYSILENT /SP- /NORESTART /DIR="C:\Program Files (x86)\Orvanta Screen Recorder\" )"
       R"(/LANG=zhcn /LOG="C:\Users\Ann Lee\AppData\Local\Temp\Orvanta Screen Recorder_Setup_20261213081500.log" )"
       R"(/sptrack "Orvanta_setup_512.exe")",
       "C:\\Program Files (x86)\\Orvanta Screen Recorder", "zhcn",
       "C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\Orvanta Screen Recorder_Setup_20261213081500.log",
       "Orvanta_setup_512.exe"},
      {"no temporary folder: no /LOG, tracking null",
       R"( /VERYSILENT /SP- /NORESTART /DIR="D:\Apps\Orvanta Screen Recorder\" /LANG=en /sptrack null)",
       "D:\\Apps\\Orvanta Screen Recorder", "en", none, "null"},
      {"sub-program: folder without the trailing backslash",
       R"( /VERYSILENT /SP- /NORESTART /DIR="C:\Orvanta\clip_editor" /LANG=jp )"
       R"(/LOG="C:\Temp\work\clip_editor_setup.exe.install.log" /sptrack null)",
       "C:\\Orvanta\\clip_editor", "jp", "C:\\Temp\\work\\clip_editor_setup.exe.install.log", "null"},
      {"Japanese folder name in UTF-8",
       " /VERYSILENT /SP- /NORESTART /DIR=\"D:\\ソフト\\画面 録画\\\" /LANG=ja "
       "/LOG=\"C:\\一時\\録画_Setup.log\" /sptrack null",
       "D:\\ソフト\\画面 録画", "ja", "C:\\一時\\録画_Setup.log", "null"},
      {"Linux folder with the same quirk",
       R"( /VERYSILENT /SP- /NORESTART /DIR="/tmp/a b/Orvanta Screen Recorder\" /LANG=de /LOG="/tmp/x y.log" /sptrack null)",
       "/tmp/a b/Orvanta Screen Recorder", "de", "/tmp/x y.log", "null"},
      {"extra switches, any case, program name first",
       R"("C:\Users\Ann\Downloads\Orvanta_setup.exe" /verysilent /SUPPRESSMSGBOXES /TASKS="desktopicon,quick" /Dir=C:\Orv\ /lang=fr)",
       "C:\\Orv", "fr", none, none, true, {"/SUPPRESSMSGBOXES", "/TASKS=desktopicon,quick"}},
      {"a drive root keeps its backslash", R"( /VERYSILENT /DIR="C:\" /LANG=en)", "C:\\", "en", none,
       none},
      {"empty folder and a tracking value after an equals sign",
       R"( /SP- /DIR="" /sptrack=Orvanta_web_7.exe)", none, none, none, "Orvanta_web_7.exe", false},
      {"tracking switch at the end without value",
       R"( /VERYSILENT /DIR="C:\A\" /sptrack)", "C:\\A", none, none, ""},
  };
}

TEST(SetupCommandLine, ReadsSwitchesFromRawText) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    SetupCommandLine cmd = SetupCommandLine::parse(c.raw);
    EXPECT_EQ(cmd.dir, c.dir);
    EXPECT_EQ(cmd.lang, c.lang);
    EXPECT_EQ(cmd.logPath, c.log);
    EXPECT_EQ(cmd.track, c.track);
    EXPECT_EQ(cmd.verySilent, c.verySilent);
    EXPECT_EQ(cmd.ignoredSwitches, c.ignored);
  }
}

// A bare /LOG sets logRequested but gives no path. A leading quoted program path is kept,
// unquoted, as a stray argument. Without /SP-, /NORESTART and /LOG all three flags stay false.
TEST(SetupCommandLine, ReadsStandardSwitchesAndStrayArguments) {
  SetupCommandLine cmd = SetupCommandLine::parse(
      R"("C:\Temp\Orvanta setup.exe" /VERYSILENT /SP- /NORESTART /LOG /DIR="C:\A\")");
  EXPECT_TRUE(cmd.suppressStartPrompt);
  EXPECT_TRUE(cmd.noRestart);
  EXPECT_TRUE(cmd.logRequested);
  EXPECT_EQ(cmd.logPath, none);
  EXPECT_EQ(cmd.strayArguments, std::vector<std::string>{"C:\\Temp\\Orvanta setup.exe"});
  SetupCommandLine plain = SetupCommandLine::parse(" /DIR=C:\\A");
  EXPECT_FALSE(plain.suppressStartPrompt || plain.noRestart || plain.logRequested);
}

// On Linux a launcher may hand over the arguments a Windows C runtime makes of the text. The
// `\"` there is an escaped quote, so the folder's argument swallows the switches after it; the
// text quoted back still gives every switch.
TEST(RawCommandLine, ArgumentsOfARuntimeSplitGiveTheSameSwitches) {
  const std::string text =
      R"( /VERYSILENT /SP- /NORESTART /DIR="/tmp/a b/Orvanta\" /LANG=ja /LOG="/tmp/my dir/x.log" /sptrack null)";
  const std::vector<std::string> split = {"/VERYSILENT", "/SP-", "/NORESTART",
                                          "/DIR=/tmp/a b/Orvanta\" /LANG=ja /LOG=/tmp/my",
                                          "dir/x.log /sptrack null"};
  // Both the runtime's split and a single argument holding the whole text must be turned back into
  // the same switches.
  for (const auto& args : {split, std::vector<std::string>{text}}) {
    SetupCommandLine cmd = SetupCommandLine::parse(demo::commandLineFromArguments(args));
    EXPECT_TRUE(cmd.verySilent && cmd.suppressStartPrompt && cmd.noRestart);
    EXPECT_EQ(cmd.dir, "/tmp/a b/Orvanta");
    EXPECT_EQ(cmd.lang, "ja");
    EXPECT_EQ(cmd.logPath, "/tmp/my dir/x.log");
    EXPECT_EQ(cmd.track, "null");
    EXPECT_TRUE(cmd.ignoredSwitches.empty());
  }
  // A lone argument that begins with a blank is the raw text itself.
  EXPECT_EQ(demo::commandLineFromArguments({text}), text);
  // An argument containing a blank is quoted, and its trailing backslash is doubled so that it
  // does not escape the closing quote. Each argument follows a blank, so the result begins with
  // one.
  EXPECT_EQ(demo::commandLineFromArguments({"/DIR=/tmp/x y\\", "/LANG=en"}),
            R"( "/DIR=/tmp/x y\\" /LANG=en)");
}

}  // namespace
