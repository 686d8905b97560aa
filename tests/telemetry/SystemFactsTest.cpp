// The machine facts' tables, the distribution channels and the registry store.
#include <gtest/gtest.h>

#include <regex>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Target.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/DistributionChannel.h"
#include "src/FuntionImpl/SystemFacts.h"

namespace {

using namespace FuntionImpl;
using platform::CompatibleVersion;
using platform::OsVersion;

// Builds a compatible-version record from major, minor and the workstation flag. The
// amd64Processor and serverR2 flags are not set here; the cases that need them set them
// afterwards.
CompatibleVersion compat(unsigned major, unsigned minor, bool workstation = true) {
  CompatibleVersion c;
  c.major = major;
  c.minor = minor;
  c.workstation = workstation;
  return c;
}

TEST(SystemFactsTest, InstallerOsName) {
  struct Case {
    std::optional<std::string> build;
    std::optional<OsVersion> nt;
    std::optional<CompatibleVersion> compatible;
    const char* name;
  } cases[] = {
      {"22631", OsVersion{10, 0, 22631}, compat(6, 2), "Windows 11"},
      {"19045", OsVersion{10, 0, 19045}, compat(6, 2), "Windows 10"},
      {std::nullopt, OsVersion{6, 3, 9600}, compat(6, 2), "Windows 8.1"},
      {std::nullopt, OsVersion{6, 2, 9200}, compat(6, 2), "Windows 8"},
      {std::nullopt, OsVersion{6, 2, 9200}, compat(6, 2, false), "Windows Server 2012"},
      {std::nullopt, OsVersion{6, 1, 7601}, compat(6, 1), "Windows 7"},
      {std::nullopt, OsVersion{6, 0, 6002}, compat(6, 0, false), "Windows Server 2008"},
      {std::nullopt, OsVersion{5, 1, 2600}, compat(5, 1), "Windows XP"},
      {std::nullopt, std::nullopt, compat(6, 5), ""},
      {std::nullopt, std::nullopt, compat(7, 0), "Error"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {"not a number", OsVersion{6, 1, 7601}, compat(6, 1), "Windows 7"},
  };
  // The failure message carries the expected name, because the rows have no index to tell them
  // apart.
  for (const auto& c : cases) EXPECT_EQ(c.name, OsNameOf(c.build, c.nt, c.compatible)) << c.name;

  // No table row covers 5.2. On a workstation, amd64Processor turns 5.2 into the XP x64 edition;
  // on a non-workstation, serverR2 turns it into Server 2003 R2.
  CompatibleVersion x64 = compat(5, 2);
  x64.amd64Processor = true;
  EXPECT_EQ("Windows XP Professional x64 Edition", OsNameOf(std::nullopt, std::nullopt, x64));
  CompatibleVersion r2 = compat(5, 2, false);
  r2.serverR2 = true;
  EXPECT_EQ("Windows Server 2003 R2", OsNameOf(std::nullopt, std::nullopt, r2));
}

// WebLogOsNameOf combines the true version with the compatible record's workstation flag. Build
// 22000 on 10.0 already counts as Windows 11, and 10.0 on a server gives the Technical Preview
// name. 6.3 splits into 8.1 and Server 2012 R2, while 4.10 gives the Windows 98 name. A major
// version of 11, or no true version, gives "unknown OperatingSystem.".
TEST(SystemFactsTest, WebLogOsName) {
  struct Case {
    std::optional<OsVersion> trueVersion;
    CompatibleVersion compatible;
    const char* name;
  } cases[] = {
      {OsVersion{10, 0, 22000}, compat(6, 2), "Windows 11"},
      {OsVersion{10, 0, 19045}, compat(6, 2), "Windows 10"},
      {OsVersion{10, 0, 17763}, compat(6, 2, false), "Windows Server 2016 Technical Preview"},
      {OsVersion{6, 3, 9600}, compat(6, 2), "Windows 8.1"},
      {OsVersion{6, 3, 9600}, compat(6, 2, false), "Windows Server 2012 R2"},
      {OsVersion{6, 2, 9200}, compat(6, 2), "Windows 8"},
      {OsVersion{4, 10, 0}, compat(4, 10), "Microsoft Windows 98"},
      {OsVersion{11, 0, 0}, compat(6, 2), "unknown OperatingSystem."},
      {std::nullopt, compat(6, 2), "unknown OperatingSystem."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, WebLogOsNameOf(c.trueVersion, c.compatible)) << c.name;
}

// A name is a language and a region joined by "_". Id 0 gives "Neutral_Neutral". An id outside the
// table, such as 0x0c6b, is spelled in hexadecimal on both sides of the underscore.
TEST(SystemFactsTest, UiLocaleName) {
  EXPECT_EQ("Chinese_PRC", UiLocaleNameOf(0x0804));
  EXPECT_EQ("Neutral_Neutral", UiLocaleNameOf(0));
  EXPECT_EQ("0x0c6b_0x0c6b", UiLocaleNameOf(0x0c6b));
  EXPECT_EQ("Norwegian_Norway (Bokm?l)", UiLocaleNameOf(0x0414));
  EXPECT_EQ("Spanish_Puerto Rico", UiLocaleNameOf(0x500a));
  EXPECT_EQ("Default_Default", UiLocaleNameOf(0x0400));
}

// MoveToRoomiestVolume replaces the path's volume with the volume chosen among those offered. On
// Windows, E: (500 GB) has 7 as its third member and F: (900 GB) has a false flag; neither is
// chosen. That leaves D: at 200 GB as the target, so the C: prefix becomes D:.
TEST(SystemFactsTest, RoomiestFixedNonUsbVolumeTakesThePath) {
  using platform::Volume;
  constexpr std::uint64_t GB = 1ull << 30;
  if constexpr (platform::kIsWindows) {
    std::vector<Volume> drives = {{"C:\\", true, 11, 20 * GB}, {"D:\\", true, 17, 200 * GB},
                                  {"E:\\", true, 7, 500 * GB}, {"F:\\", false, 0, 900 * GB}};
    std::string path = "C:\\Program Files\\X";
    MoveToRoomiestVolume(path, drives);
    EXPECT_EQ("D:\\Program Files\\X", path);
  } else {
    std::vector<Volume> mounts = {{"/", true, 11, 20 * GB}, {"/data", true, 17, 200 * GB},
                                  {"/media/usb", true, 7, 500 * GB}, {"/home", true, 11, 30 * GB}};
    // Each path's longest matching mount prefix is swapped for /data. /opt/X only matches "/" and
    // gains a /data prefix, while /home/u/X loses /home. /datastore/X also gains /data/ in front:
    // /data is not a whole-component prefix of /datastore, so only "/" matches.
    struct Case {
      const char* in;
      const char* out;
    } cases[] = {{"/opt/X", "/data/opt/X"},
                 {"/home/u/X", "/data/u/X"},
                 {"/data/X", "/data/X"},
                 {"/datastore/X", "/data/datastore/X"}};
    for (const auto& c : cases) {
      std::string path = c.in;
      MoveToRoomiestVolume(path, mounts);
      EXPECT_EQ(c.out, path) << c.in;
    }
  }
  // When the only volume offered has 7 as its third member, nothing qualifies and the path is left
  // unchanged.
  std::string unchanged = platform::kIsWindows ? "C:\\X" : "/X";
  MoveToRoomiestVolume(unchanged, {{platform::kIsWindows ? "E:\\" : "/usb", true, 7, GB}});
  EXPECT_EQ(platform::kIsWindows ? "C:\\X" : "/X", unchanged);
}

// GetDriveBusType answers 0 for a digit, a backslash, a question mark and the null character, none
// of which is a drive letter.
TEST(SystemFactsTest, DriveBusTypeRefusesNonLetters) {
  for (wchar_t c : {L'1', L'\\', L'?', L'\0'}) EXPECT_EQ(0, GetDriveBusType(c));
}

// These calls answer for the running machine, so only the shape of each answer is checked. The
// architecture suffix is one of two texts with a leading space, and the locale name has its
// underscore. A missing file gives an empty version.
TEST(SystemFactsTest, ThisMachineAnswers) {
  EXPECT_FALSE(GetOsName().empty());
  const std::string arch = GetArchSuffix();
  EXPECT_TRUE(arch == " x64" || arch == " x32");
  EXPECT_NE(std::string::npos, GetUiLocaleName().find('_'));
  EXPECT_EQ("", GetFileVersionText("no-such-file"));
}

// With no screen information, the size is 1920 by 1080 at scale 1.0. Otherwise width and height
// are the physical pixels, and the scale is physical width over logical width: 2400 / 1920 = 1.25.
// A logical width of 0 gives scale 1.0.
TEST(SystemFactsTest, ScreenSizeIsPhysicalPixelsAndScaleIsPhysicalOverLogical) {
  using platform::ScreenInfo;
  struct Case {
    std::optional<ScreenInfo> screen;
    int width, height;
    double scale;
  } cases[] = {
      {std::nullopt, 1920, 1080, 1.0},
      {ScreenInfo{2400, 1350, 1920, 1080}, 2400, 1350, 1.25},
      {ScreenInfo{3840, 2160, 1920, 1080}, 3840, 2160, 2.0},
      {ScreenInfo{1280, 1024, 0, 0}, 1280, 1024, 1.0},
  };
  for (const auto& c : cases) {
    // The outputs start at -1, so a call that leaves them unwritten fails the size checks.
    int w = -1, h = -1;
    EXPECT_DOUBLE_EQ(c.scale, ScreenSizeOf(c.screen, &w, &h)) << c.width;
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
  }
  // Null output pointers are accepted and the scale still comes back: 2880 / 1920 = 1.5.
  EXPECT_DOUBLE_EQ(1.5, ScreenSizeOf(ScreenInfo{2880, 1620, 1920, 1080}, nullptr, nullptr));
}

TEST(SystemFactsTest, OnlyTheInstallerCarriesAVersion) {
  // Windows reads the version resource, which installer.exe has and this test program has not;
  // Linux answers for the running program only.
  const std::string withVersion = platform::kIsWindows ? INSTALLER_EXE_PATH : platform::ownModulePath();
  const std::string without = platform::kIsWindows ? platform::ownModulePath() : INSTALLER_EXE_PATH;
  const std::string version = GetFileVersionText(withVersion);
  // The version is four dot-separated numbers. On Windows it must also match the project's version
  // text.
  EXPECT_TRUE(std::regex_match(version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << version;
  if (platform::kIsWindows) {
    EXPECT_EQ(PROJECT_VERSION_TEXT, version);
  }
  // The file's existence is asserted first, so the empty version below comes from the missing
  // version data and not from a missing file.
  ASSERT_TRUE(platform::fileExists(without));
  EXPECT_EQ("", GetFileVersionText(without));
}

// The inline deployment gives site 66 the name Brand. Its marker renames a URL containing
// "_brandfree." to BrandFree, and "Setup_BrandFree.exe" matches it despite the different case. The
// expectations for site 1 still give BM, not the "Overridden" row.
TEST(DistributionChannelTest, TrafficTypeAndChannel) {
  const ChannelTable deployment =
      CDeployment::fromXml(R"(<Deployment>
        <Channel site="66" name="Brand"><Marker contains="_brandfree." name="BrandFree"/></Channel>
        <Channel site="1" name="Overridden"/>
        <Channel site="x" name="Bad"/>
      </Deployment>)").channels();
  // GetTrafficType depends on the site alone: sites 2, 74 and 84 give PPC, and the others here
  // give SEO. For site 2 the URL picks the channel: "_bing" or "_YAHOO" in any case, Bing winning
  // when both appear, and BMNET when neither does. A site with no name, such as 412 or 84, gets
  // its number as text.
  struct Case {
    int site;
    const char* url;
    const char* traffic;
    const char* channel;
  } cases[] = {
      {2, "https://dl/x_bing_1.exe", "PPC", "Bing"},
      {2, "https://dl/x_YAHOO_1.exe", "PPC", "Yahoo"},
      {2, "https://dl/x_bing.yahoo_.exe", "PPC", "Bing"},
      {2, "https://dl/x.exe", "PPC", "BMNET"},
      {0, "", "SEO", "0"},
      {412, "", "SEO", "412"},
      {74, "", "PPC", "ZelvikNet"},
      {61, "", "SEO", "Zelvik"},
      {118, "", "SEO", "ZHCN"},
      {1, "", "SEO", "BM"},
      {66, "https://dl/Setup_BrandFree.exe", "SEO", "BrandFree"},
      {66, "https://dl/Setup.exe", "SEO", "Brand"},
      {84, "", "PPC", "84"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.traffic, GetTrafficType(c.site)) << c.site;
    EXPECT_EQ(c.channel, GetChannelName(c.site, c.url, deployment)) << c.site << " " << c.url;
  }
}

// Each listed site must get a name from the shipped deployment rather than the fallback of its own
// number. Sites 93 and 127 must share a name, and so must 133 and 290.
TEST(DistributionChannelTest, ShippedDeploymentNamesEveryLeftSite) {
  const ChannelTable& rows = CDeployment::ofThisProcess().channels();
  for (int site : {5, 8, 10, 66, 84, 90, 93, 127, 133, 188, 206, 271, 272, 290, 293, 305, 354, 360})
    EXPECT_NE(std::to_string(site), GetChannelName(site, "", rows)) << site;
  EXPECT_EQ(GetChannelName(93, "", rows), GetChannelName(127, "", rows));
  EXPECT_EQ(GetChannelName(133, "", rows), GetChannelName(290, "", rows));
}

// Each round opens a fresh redirect and first expects an empty read. That shows a value written in
// round one is gone in round two.
TEST(RegistryTest, RedirectedRootsStartEmptyAndKeepWhatIsWritten) {
  using platform::RegistryRoot;
  for (int round = 0; round < 2; ++round) {
    platform::RegistryRedirect redirect;
    ASSERT_TRUE(redirect.active());
    EXPECT_EQ("", ReadRegText(RegistryRoot::LocalMachine, "SOFTWARE\\Test\\Key", "v"));
    EXPECT_TRUE(WriteRegText(RegistryRoot::LocalMachine, "SOFTWARE\\Test\\Key", "v", "caf\xc3\xa9"));
    // The key and value names are written in another case and still match. The UTF-8 text comes
    // back byte for byte.
    EXPECT_EQ("caf\xc3\xa9", ReadRegText(RegistryRoot::LocalMachine, "software\\test\\key", "V"));
    // CurrentUser does not see what was written under LocalMachine.
    EXPECT_EQ("", ReadRegText(RegistryRoot::CurrentUser, "SOFTWARE\\Test\\Key", "v"));
    // 129 characters fit the 260-byte limit with their terminator; 130 do not.
    EXPECT_TRUE(WriteRegText(RegistryRoot::CurrentUser, "K", "fits", std::string(129, 'a')));
    EXPECT_TRUE(WriteRegText(RegistryRoot::CurrentUser, "K", "long", std::string(130, 'a')));
    EXPECT_EQ(129u, ReadRegText(RegistryRoot::CurrentUser, "K", "fits").size());
    // An over-long value is accepted by WriteRegText but reads back empty.
    EXPECT_EQ("", ReadRegText(RegistryRoot::CurrentUser, "K", "long"));
    // Separators and dots in names are only names.
    EXPECT_TRUE(WriteRegText(RegistryRoot::CurrentUser, "..\\..\\x", "../y", "z"));
    EXPECT_EQ("z", ReadRegText(RegistryRoot::CurrentUser, "..\\..\\x", "../y"));
  }
}

}  // namespace
