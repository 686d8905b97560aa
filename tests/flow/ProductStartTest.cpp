// Starting the installed product after the install: the paths found under the install folder,
// the launch events, and the start itself with the demo product as a real process.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/ProductStart.h"
#include "src/Common/SubProgramList.h"
#include "tests/support/ProductRunLog.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/TempDir.h"

namespace {

// Each test starts from a fresh temp folder, the install folder path under it, this config, an
// empty sub-program list and a recorded event log. The install folder is only made when install()
// runs. Tests that change config afterwards build a new ProductStart.
class ProductStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    config.loadState = 2;
    // The executable name searched for under the install folder; install() copies the demo product
    // under this same name.
    config.Process_name = "OrvantaScreenRecorder.exe";
    config.admin_flag = 1;
  }
  // Installs a copy of the demo product at the path given relative to the install folder.
  std::string install(const std::vector<std::string>& parts) {
    std::string path = folder;
    for (const auto& part : parts) path = platform::joinPath(path, part);
    // Makes the parent folders of the last part; find_last_of accepts either separator, so it cuts
    // at whichever one joinPath used.
    EXPECT_TRUE(platform::createFolders(path.substr(0, path.find_last_of("\\/"))));
    EXPECT_TRUE(platform::copyFile(DEMO_PRODUCT, path));
    // The copy must be executable for the start to run it as a real process.
    platform::markExecutable(path);
    return path;
  }

  TempDir dir;
  // The folder name holds blanks, so the started path must be quoted; the folder does not exist
  // until install() creates it.
  std::string folder = dir.file("Orvanta Screen Recorder");
  CConfigure config;
  SubProgramList subPrograms;
  RecordedEventLog events;
};

TEST_F(ProductStartTest, TheProductFoundBelowTheFolderIsStarted) {
  const std::string product = install({"bin", "OrvantaScreenRecorder.exe"});
  ProductStart start(config, subPrograms, events.log());
  // Blanks around the typed folder are trimmed before the search, so the product two levels down
  // in bin is still found.
  EXPECT_TRUE(start.run("  " + folder + " ", nullptr)) << "blanks around the typed folder";
  EXPECT_TRUE(startedWithin(product, std::chrono::seconds(30)));
  // The last field follows config.Gif_duration: left unset here it reads "0", and the animation
  // test sets 3 and sees "3".
  EXPECT_EQ(events.events(), (std::vector<Event>{{"Download", "9.StartWindow", "0"}}));
}

TEST_F(ProductStartTest, AMissingProductIsReportedAndNotStarted) {
  ProductStart start(config, subPrograms, events.log());
  // With nothing installed, the quoted main path is just two quotes, which StartTargetMainExe
  // reports as a missing file.
  EXPECT_EQ(start.find(folder).mainQuoted, "\"\"");
  EXPECT_FALSE(start.run(folder, nullptr));
  // The start event comes first, then the missing-file report "2", then the flow error DL019.
  EXPECT_EQ(events.events(), (std::vector<Event>{{"Download", "9.StartWindow", "0"},
                                                 {"Other", "StartWindowError", "2"},
                                                 {"Other", "FlowError", "DL019"}}));
}

TEST_F(ProductStartTest, WithAnAnimationTheAnimationStartsTheProduct) {
  const std::string product = install({"OrvantaScreenRecorder.exe"});
  config.Gif_duration = 3;
  ProductStart start(config, subPrograms, events.log());
  std::string handed;
  // With a nonzero animation duration, run hands the found paths to the callback instead of
  // starting the product itself.
  EXPECT_TRUE(start.run(folder, [&](const ProductStart::Paths& p) { handed = p.mainQuoted; }));
  EXPECT_EQ(handed, "\"" + product + "\"");
  EXPECT_FALSE(platform::fileExists(product + ".runs.log")) << "not started by the window";
  EXPECT_EQ(events.events(), (std::vector<Event>{{"Download", "9.StartWindow", "3"}}));
}

TEST_F(ProductStartTest, OnlyASingleDownloadedSubProgramThatAsksForItIsStartedToo) {
  install({"OrvantaScreenRecorder.exe"});
  const std::string sub = install({"Tools", "Cut", "Cutter.exe"});
  config.IsToolkit = 1;
  config.StartSubProgram = 1;
  // One sub-program with id 77 and executable Cutter.exe under Tools; it is found one folder
  // deeper, in Tools/Cut.
  subPrograms.append({{77, true, "1", "", "Cutter.exe", "Tools"}, "http://x/c.exe", "c.exe", "Tools"});
  ProductStart start(config, subPrograms, events.log());
  const auto paths = start.find(folder);
  EXPECT_EQ(paths.subQuoted, "\"" + sub + "\"");
  EXPECT_EQ(paths.subId, 77);
  // With StartSubProgram off, the sub-program path stays as two quotes even though the file
  // exists.
  config.StartSubProgram = 0;
  EXPECT_EQ(ProductStart(config, subPrograms, events.log()).find(folder).subQuoted, "\"\"");
  config.StartSubProgram = 1;
  // A second entry in the list makes the search choose no sub-program, so subId falls back to 0.
  subPrograms.append({{78, true, "1", "", "Other.exe", "Other"}, "http://x/o.exe", "o.exe", "Other"});
  EXPECT_EQ(ProductStart(config, subPrograms, events.log()).find(folder).subId, 0)
      << "two sub-programs: none is started";
}

}  // namespace
