/*
 * Checks the CConfigure record as it is loaded from an in-memory key/value source. The tests cover
 * how integer, size, colour and list values parse, and which fields each of the two loads,
 * loadUiConfig and loadFromFile, sets, clears or keeps. They also cover the site, downloader and
 * forbidden-country queries, the per-language link and banner store under concurrent use, and the
 * lines printContent logs. The last test reads labels out of package XML with PackageConfigSource.
 * Each case builds a fresh CConfigure, so no value carries over between cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapConfigSource.h"

namespace {

// Leading blanks and one sign are taken, then digits up to the first non-digit. " 512abc" gives
// 512. "- 5" gives 0 because a blank follows the sign. Text with no digits gives 0. Values out of
// range clamp to INT_MAX or INT_MIN.
TEST(CConfigureValues, IntegersParseLikeTheirLeadingDigits) {
  const std::pair<std::string, int> cases[] = {
      {"512", 512},      {" 512abc", 512}, {"abc", 0},          {"", 0},
      {"-7", -7},        {"+12", 12},      {"\t42", 42},        {"- 5", 0},
      {"99999999999", INT_MAX},            {"-99999999999", INT_MIN},
  };
  for (const auto& [text, expected] : cases) {
    CConfigure c;
    c.loadUiConfig(MapConfigSource{{"Downloader_id", text}});
    EXPECT_EQ(c.Downloader_id, expected) << '"' << text << '"';
  }
  // Filesize is 64-bit: 3221225472, which is above 2^31, is kept whole, and a 20-digit value
  // clamps to INT64_MAX.
  const std::pair<std::string, std::int64_t> sizes[] = {
      {"3221225472", 3221225472LL}, {"-1", -1}, {"", 0}, {"99999999999999999999", INT64_MAX}};
  for (const auto& [text, expected] : sizes) {
    CConfigure c;
    c.loadFromFile(MapConfigSource{{"Filesize", text}});
    EXPECT_EQ(c.Filesize, expected) << text;
  }
}

// One leading hash is optional. Hex digits are then read until the first non-hex character, so
// "#12zz" gives 0x12. A blank or a "0x" prefix is accepted, but "0x" alone gives 0. A second hash
// stops the parse at 0. Too many digits clamp to 0xFFFFFFFF.
TEST(CConfigureValues, ThemeColourIsHexAfterOneHash) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"#FF8372FF", 0xFF8372FF}, {"FF8372FF", 0xFF8372FF}, {"#ff8372ff", 0xFF8372FF},
      {"#GG", 0},                {"", 0},                  {"#0x1A", 0x1A},
      {"# 7f", 0x7F},            {"##FF", 0},              {"#FFFFFFFFFF", 0xFFFFFFFF},
      {"#12zz", 0x12},           {"0x", 0},
  };
  for (const auto& [text, expected] : cases) {
    CConfigure c;
    c.loadUiConfig(MapConfigSource{{"theme_color", text}});
    EXPECT_EQ(c.theme_color, expected) << text;
  }
}

// Empty pieces are kept: "a##b" gives three items and "#" gives two empty ones. An empty value
// gives an empty list, not a list with one empty string.
TEST(CConfigureValues, ListsSplitAtEveryHash) {
  using List = std::vector<std::string>;
  const std::pair<std::string, List> cases[] = {
      {"en#ja", {"en", "ja"}}, {"", {}},          {"a##b", {"a", "", "b"}},
      {"a#", {"a", ""}},       {"#", {"", ""}},   {"zh-cn", {"zh-cn"}},
  };
  for (const auto& [text, expected] : cases) {
    CConfigure c;
    c.loadUiConfig(MapConfigSource{{"Language_str", text}, {"ForbidCountries", text}});
    EXPECT_EQ(c.Language_str, expected) << text;
    EXPECT_EQ(c.ForbidCountries, expected) << text;
  }
  // Language_str is set by hand so the test can show that a load without the key clears it.
  CConfigure c;  // an absent key empties the list too
  c.Language_str = {"old"};
  c.loadUiConfig(MapConfigSource{});
  EXPECT_TRUE(c.Language_str.empty());
}

// loadUiConfig reads only its own keys. Software_version and Md5 in the source are ignored.
// Afterwards loadState is 1 and loadSource stays 0.
TEST(CConfigureLoads, WindowStartSubsetLeavesTheRestAlone) {
  CConfigure c;
  c.Software_version = "kept";
  c.Gif_duration = 9;
  c.loadUiConfig(MapConfigSource{{"Downloader_id", "512"}, {"Software_version", "2.0"},
                                 {"Md5", "abc"}, {"MainPid", "8740"}});
  EXPECT_EQ(c.Downloader_id, 512);
  EXPECT_EQ(c.MainPid, 8740);
  EXPECT_EQ(c.Software_version, "kept");  // not a window-start key
  EXPECT_EQ(c.Md5, "");
  EXPECT_EQ(c.Gif_duration, 9);  // a missing key keeps its field
  EXPECT_EQ(c.loadState, 1);
  EXPECT_EQ(c.loadSource, 0);
}

// loadFromFile clears product fields the source lacks, such as Md5, Software_version and
// directUrls, yet Cnet_download_url keeps its value. Fields set by loadUiConfig survive. The call
// returns 1, sets loadState and loadSource to 2, and sets Downloader_type to 1.
TEST(CConfigureLoads, LoadFromFileResetsProductFieldsAndKeepsWindowStartOnes) {
  CConfigure c;
  c.loadUiConfig(MapConfigSource{{"Gif_duration", "3"}, {"MainPid", "8740"},
                                 {"PrivacyUrl", "https://p"}, {"NeedStart_flag", "1"}});
  c.Md5 = "stale";
  c.Software_version = "stale";
  c.Cnet_download_url = "kept when absent";
  c.directUrls = {"stale"};
  EXPECT_EQ(c.loadFromFile(MapConfigSource{{"Software_name", "P"}, {"Md5_extra", "e"}}), 1);
  EXPECT_EQ(c.Gif_duration, 3);
  EXPECT_EQ(c.MainPid, 8740);
  EXPECT_EQ(c.PrivacyUrl, "https://p");
  EXPECT_EQ(c.NeedStart_flag, 1);
  EXPECT_EQ(c.Md5, "");
  EXPECT_EQ(c.Software_version, "");
  EXPECT_EQ(c.Cnet_download_url, "kept when absent");
  EXPECT_EQ(c.Software_name, "P");
  EXPECT_EQ(c.Md5_extra, "e");
  EXPECT_TRUE(c.directUrls.empty());
  EXPECT_EQ(c.loadState, 2);
  EXPECT_EQ(c.loadSource, 2);
  EXPECT_EQ(c.Downloader_type, 1);
}

// directUrls takes Download_url and then Extra_download_url. Empty values and, in these cases,
// hosts starting with "cdn." or "dl." are skipped. Duplicates stay. Upper-case "CDN." is kept, so
// the match is case-sensitive.
TEST(CConfigureLoads, DirectUrlsSkipEmptyAndCdnUrls) {
  using List = std::vector<std::string>;
  struct Case {
    std::string main, extra;
    List expected;
  };
  const Case cases[] = {
      {"https://a.example/x.exe", "https://b.example/x.exe", {"https://a.example/x.exe", "https://b.example/x.exe"}},
      {"https://same/x.exe", "https://same/x.exe", {"https://same/x.exe", "https://same/x.exe"}},
      {"https://cdn.example/x.exe", "https://b.example/x.exe", {"https://b.example/x.exe"}},
      {"https://a.example/x.exe", "https://dl.example/x.exe", {"https://a.example/x.exe"}},
      {"", "", {}},
      {"https://CDN.example/x.exe", "", {"https://CDN.example/x.exe"}},  // case-sensitive test
  };
  for (const auto& t : cases) {
    CConfigure c;
    c.loadFromFile(MapConfigSource{{"Download_url", t.main}, {"Extra_download_url", t.extra}});
    EXPECT_EQ(c.directUrls, t.expected) << t.main << " | " << t.extra;
  }
}

// The site and downloader ids tried are members or non-members of fixed sets. isForbidCountry
// needs an exact, case-sensitive match with a whole listed code, and an empty list forbids
// nothing, not even an empty code.
TEST(CConfigureQueries, SiteDownloaderAndCountrySets) {
  CConfigure c;
  for (int site : {54, 93, 118, 127, 133, 290}) {
    c.Site_id = site;
    EXPECT_TRUE(c.isChinaSite()) << site;
  }
  for (int site : {0, 412, 55}) {
    c.Site_id = site;
    EXPECT_FALSE(c.isChinaSite()) << site;
  }
  for (int id : {67, 68, 69, 128, 135, 157, 169, 226, 263, 285}) {
    c.Downloader_id = id;
    EXPECT_TRUE(c.showsExtraText()) << id;
  }
  c.Downloader_id = 512;
  EXPECT_FALSE(c.showsExtraText());

  c.loadUiConfig(MapConfigSource{{"ForbidCountries", ""}});
  EXPECT_FALSE(c.isForbidCountry("CN"));
  EXPECT_FALSE(c.isForbidCountry(""));
  c.loadUiConfig(MapConfigSource{{"ForbidCountries", "CN#RU"}});
  EXPECT_TRUE(c.isForbidCountry("RU"));
  EXPECT_FALSE(c.isForbidCountry("ru"));
  EXPECT_FALSE(c.isForbidCountry("R"));
}

// Links are stored per language. An empty link falls back to the default, and a later setCbsLinks
// for the same language replaces both links.
TEST(CConfigureStore, LinksFallBackToTheDefaults) {
  CConfigure c;
  c.PrivacyUrl = "https://default/privacy";
  c.LicenseUrl = "https://default/license";
  c.setCbsLinks("ja", "https://ja/privacy", "");
  EXPECT_EQ(c.getPrivacyUrl("ja"), "https://ja/privacy");
  EXPECT_EQ(c.getLicenseUrl("ja"), "https://default/license");
  EXPECT_EQ(c.getPrivacyUrl("de"), "https://default/privacy");
  c.setCbsLinks("ja", "", "https://ja/license");  // replaces the older pair
  EXPECT_EQ(c.getPrivacyUrl("ja"), "https://default/privacy");
  EXPECT_EQ(c.getLicenseUrl("ja"), "https://ja/license");
}

// An index that was never set returns a banner with empty URLs.
TEST(CConfigureStore, AbsentBannerIsCreatedEmpty) {
  CConfigure c;
  BannerInfo b = c.getCbsBanner(4);
  EXPECT_EQ(b.banner_url, "");
  EXPECT_EQ(b.jump_url, "");
  c.setCbsBanner(2, BannerInfo{"img", "jump", "prompt", "path", 2});
  EXPECT_EQ(c.getCbsBanner(2).jump_url, "jump");
}

// Four threads write and read links and banners at once. A language never written, such as "l8",
// must still give the non-empty default. Every write to banner 3 comes from i % 5 == 3, so its
// sort ends as 3.
TEST(CConfigureStore, WritersAndReadersOnManyThreads) {
  CConfigure c;
  c.PrivacyUrl = "default";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&c, t] {
      for (int i = 0; i < 500; ++i) {
        c.setCbsLinks("l" + std::to_string(i % 7), "p" + std::to_string(t), "");
        c.setCbsBanner(i % 5, BannerInfo{"u", "j", "p", "i", i % 5});
        EXPECT_FALSE(c.getPrivacyUrl("l" + std::to_string(i % 9)).empty());
        c.getCbsBanner(i % 6);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(c.getCbsBanner(3).sort, 3);
}

// A record that was never loaded returns 1 and logs the source line, followed by 16 field lines
// with zeros and empty strings.
TEST(CConfigurePrint, NeverLoadedRecordPrintsItsInitialValues) {
  LogCapture log;
  CConfigure c;
  EXPECT_EQ(c.printContent(), 1);
  const std::vector<std::string> expected = {
      " Configure Load From Nothing!", " [File ContentLength]:0", " [Downloader Id]:0",
      " [SoftWare Id]:0", " [Site Id]:0", " [Language Id]:0", " [Software Name]:",
      " [Software Version]:", " [Remote Path]:", " [MD5 String]:", " [Process Name]:",
      " [Install Url]:", " [Banner Url]:", " [Licensefile Url]:", " [Extra Download Url]:",
      " [Cnet Download Url]:", " [MD5 Extra String]:"};
  EXPECT_EQ(log.messages(), expected);
}

// loadSource 2 prints "File" and 1 prints "XML". Any other value, such as 7, prints "Nothing".
TEST(CConfigurePrint, SourceLineFollowsLoadSource) {
  const std::pair<int, std::string> cases[] = {{2, " Configure Load From File!"},
                                               {1, " Configure Load From XML!"},
                                               {7, " Configure Load From Nothing!"}};
  for (const auto& [source, line] : cases) {
    LogCapture log;
    CConfigure c;
    c.loadSource = source;
    c.printContent();
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().front(), line);
  }
}

// Only Label elements are read, by their name attribute. The first of two labels with the same
// name wins, a label without text gives an empty string, and names are case-sensitive. The byte
// order mark and the comment before the labels do not stop parsing. Empty, unclosed or non-XML
// input gives an empty source.
TEST(PackageConfigSourceTest, LabelsFromXmlAndBadXml) {
  PackageConfigSource src(
      "\xEF\xBB\xBF<VerticalLayout><!-- Downloader_id --><VerticalLayout name=\"Product_config\">"
      "<Label name=\"Site_id\" text=\"412\"/><Label name=\"Site_id\" text=\"9\"/>"
      "<Label name=\"Empty\"/><Button name=\"Md5\" text=\"x\"/></VerticalLayout></VerticalLayout>");
  EXPECT_EQ(src.text("Site_id"), "412");  // the first of a name
  EXPECT_EQ(src.text("Empty"), "");
  EXPECT_FALSE(src.text("Md5"));  // only labels carry configuration
  EXPECT_FALSE(src.text("site_id"));
  for (const char* bad : {"", "<VerticalLayout><Label name=\"a\" text=\"b\">", "not xml", "<<<"}) {
    EXPECT_TRUE(PackageConfigSource(bad).empty()) << bad;
  }
}

}  // namespace
