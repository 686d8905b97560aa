/*
 * Unit tests for the installer's pure helpers: the silent-install command line with its language
 * and tracking parts, the labels for timing, size and speed measures, how the progress bar is
 * split between a package and its sub-programs, the check of a cached package against its
 * version/MD5 record, and the bodies of exception reports. Most tests are table-driven, passing
 * each row to a static function and comparing the exact string or number. The cache test works on
 * real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "src/Common/ExceptionReport.h"
#include "src/Common/InstallCommandLine.h"
#include "src/Common/InstallMeasures.h"
#include "src/Common/PackageCache.h"
#include "src/Common/ProgressShare.h"
#include "tests/support/TempDir.h"

namespace {

// Index 1 is the one whose code depends on the downloader id: in this table 117, 120 and 125 give
// "jp", while 121 and 126 give "ja". Indexes past the table, such as 20 and 99, and negative ones
// fall back to "en".
TEST(InstallCommandLineTest, LanguageCodeByIndexAndSalesSite) {
  struct Case { int index; int downloaderId; const char* code; };
  const Case cases[] = {
      {0, 512, "en"}, {1, 121, "ja"}, {1, 120, "jp"}, {1, 117, "jp"}, {1, 125, "jp"},
      {1, 126, "ja"}, {2, 0, "zhcn"}, {8, 0, "ar"}, {10, 0, "zhtw"}, {15, 0, "hi"},
      {16, 0, "th"}, {19, 0, "cz"}, {20, 0, "en"}, {99, 120, "en"}, {-1, 0, "en"},
      {0, 120, "en"},  // the site rule only changes Japanese
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstallCommandLine::languageCode(c.index, c.downloaderId), c.code)
        << c.index << "/" << c.downloaderId;
}

TEST(InstallCommandLineTest, PackageAndSubProgramFormsAreExact) {
  // The package form always puts a backslash after the folder, before the closing quote, and
  // quotes the log path. The tracking value is appended exactly as given, so a quoted file name
  // keeps its quotes.
  EXPECT_EQ(InstallCommandLine::forPackage("C:\\Program Files\\Orvanta", "ja",
                                           std::string("C:\\Temp\\Orvanta_Setup_20261213081500.log"),
                                           "null"),
            " /VERYSILENT /SP- /NORESTART /DIR=\"C:\\Program Files\\Orvanta\\\" /LANG=ja"
            " /LOG=\"C:\\Temp\\Orvanta_Setup_20261213081500.log\" /sptrack null");
  // Without a temporary folder the log argument is left out, nothing else changes.
  EXPECT_EQ(InstallCommandLine::forPackage("D:\\P", "en", std::nullopt, "\"setup_5_1.exe\""),
            " /VERYSILENT /SP- /NORESTART /DIR=\"D:\\P\\\" /LANG=en /sptrack \"setup_5_1.exe\"");
  // The sub-program form closes the folder without a backslash and never tracks.
  EXPECT_EQ(InstallCommandLine::forSubProgram("C:\\P\\Orvanta\\Tools\\Cut", "de",
                                              "C:\\Work\\cut_setup.exe"),
            " /VERYSILENT /SP- /NORESTART /DIR=\"C:\\P\\Orvanta\\Tools\\Cut\" /LANG=de"
            " /LOG=\"C:\\Work\\cut_setup.exe.install.log\" /sptrack null");
}

// A 3000-character folder must still appear whole in the line, followed by the usual closing
// backslash and quote.
TEST(InstallCommandLineTest, LongFoldersAreNeverCut) {
  const std::string folder = "C:\\" + std::string(3000, 'a');
  const std::string line = InstallCommandLine::forPackage(folder, "en", std::nullopt, "null");
  EXPECT_NE(line.find(folder + "\\\" /LANG=en /sptrack null"), std::string::npos);
}

// With the switch on, the file name comes back wrapped in double quotes. In these rows the name
// without the underscore-separated part, or the switch off, gives the literal null.
TEST(InstallCommandLineTest, TrackingValueNeedsTheSwitchAndASiteMark) {
  EXPECT_EQ(InstallCommandLine::trackingValue(true, "orvanta_setup_412.exe"), "\"orvanta_setup_412.exe\"");
  EXPECT_EQ(InstallCommandLine::trackingValue(true, "orvantasetup.exe"), "null");
  EXPECT_EQ(InstallCommandLine::trackingValue(false, "orvanta_setup_412.exe"), "null");
}

// tm_year counts from 1900 and tm_mon from 0, so month index 0 prints as 01. Every field is
// zero-padded, which gives a fixed 14-digit stamp between the name's _Setup_ and .log.
TEST(InstallCommandLineTest, InstallLogNameCarriesTheLocalTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900; t.tm_mon = 0; t.tm_mday = 5; t.tm_hour = 7; t.tm_min = 3; t.tm_sec = 9;
  EXPECT_EQ(InstallCommandLine::installLogName("Orvanta", t), "Orvanta_Setup_20260105070309.log");
}

// Buckets are ten seconds wide and closed on the right: 10 still falls in [1~10s] and 11 opens
// [11~20s]. Zero and negative durations both read 0s.
TEST(InstallMeasuresTest, DurationBuckets) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0s"}, {1, "[1~10s]"}, {9, "[1~10s]"}, {10, "[1~10s]"}, {11, "[11~20s]"},
      {20, "[11~20s]"}, {25, "[21~30s]"}, {30, "[21~30s]"}, {31, "[31~40s]"}, {-3, "0s"}};
  for (const auto& [seconds, bucket] : cases)
    EXPECT_EQ(InstallMeasures::durationBucket(seconds), bucket) << seconds;
}

TEST(InstallMeasuresTest, SizeAndSpeedLabels) {
  // 64 MiB plus 524288 bytes is 64.5 MiB, printed with two decimals, so the divisor is 1048576,
  // not a million.
  EXPECT_EQ(InstallMeasures::packageSize(64 * 1048576LL + 524288), "64.50MB");
  // 8 MiB over 2000 ms is 4 MiB per second.
  EXPECT_EQ(InstallMeasures::downloadSpeed(8 * 1048576LL, 2000), "4.00MB/s");
  // 1 MiB at 0 ms gives 1000.00, the same result as treating zero elapsed time as one millisecond.
  EXPECT_EQ(InstallMeasures::downloadSpeed(1048576, 0), "1000.00MB/s");  // no division by zero
  EXPECT_EQ(InstallMeasures::seconds(241), "241");
}

// Without the toolkit, and for any index past the count, the share is the whole bar: base 0, span
// 80. With the toolkit, index 0 takes the first 40 and the other 40 is split evenly over indexes
// 1..count; for example, count 2 gives 40+20 and 60+20.
TEST(ProgressShareTest, SharesOfTheBar) {
  struct Case { bool toolkit; int index; int count; int base; int span; };
  const Case cases[] = {
      {false, 0, 0, 0, 80}, {false, 1, 2, 0, 80}, {true, 0, 2, 0, 40}, {true, 1, 1, 40, 40},
      {true, 1, 2, 40, 20}, {true, 2, 2, 60, 20}, {true, 2, 1, 0, 80}, {true, 3, 3, 0, 80}};
  for (const auto& c : cases) {
    const ProgressShare share = ProgressShare::choose(c.toolkit, c.index, c.count);
    EXPECT_EQ(share.base, c.base) << c.toolkit << c.index << c.count;
    EXPECT_EQ(share.span, c.span) << c.toolkit << c.index << c.count;
  }
}

// valueFor maps done/total linearly into base..base+span. For example, 500 of 1000 in the share at
// 60 with span 20 gives 60 + 10 = 70. A zero total yields the base, and a negative done is held at
// the base.
TEST(ProgressShareTest, ValuesStayInsideTheShare) {
  const ProgressShare second{60, 20};
  EXPECT_EQ(second.valueFor(0, 1000), 60);
  EXPECT_EQ(second.valueFor(500, 1000), 70);
  EXPECT_EQ(second.valueFor(1000, 1000), 80);
  EXPECT_EQ(second.valueFor(0, 0), 60);  // size not known yet
  const ProgressShare whole{0, 80};
  EXPECT_EQ(whole.valueFor(-5, 1000), 0);
  // Sizes past 4 GiB keep their proportion.
  EXPECT_EQ(whole.valueFor(3LL << 32, 6LL << 32), 40);
}

// Each test gets a fresh temporary folder. package is the cached installer's full path there, and
// its sidecar files are the same name plus .xml or .db.
class PackageCacheTest : public ::testing::Test {
protected:
  TempDir dir;
  std::string package = dir.file("app_1.2.exe");
  // Writes the package and its .xml, plus the .db record when one is given; a null record leaves
  // the package without one. Rewriting on every call lets one fixture serve many table rows after
  // an earlier row deleted the files.
  void lay(const char* record) {
    ASSERT_TRUE(dir.write("app_1.2.exe", "package bytes"));
    ASSERT_TRUE(dir.write("app_1.2.exe.xml", "<Tasks/>"));
    if (record) {
      ASSERT_TRUE(dir.write("app_1.2.exe.db", record));
    }
  }
  // kept and gone each test the package and its .xml together, so a half-removed pair fails both
  // checks.
  bool kept() const {
    return platform::fileExists(package) && platform::fileExists(package + ".xml");
  }
  bool gone() const {
    return !platform::fileExists(package) && !platform::fileExists(package + ".xml");
  }
};

// The record is version###md5 on its first line. The package is kept only when the version matches
// exactly and the lower-cased MD5 equals the expected or the extra value. Text after the first
// line is ignored, and a trailing ### makes the record fail.
TEST_F(PackageCacheTest, KeepsOnlyTheSameVersionWithAnExpectedMd5) {
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  const std::string extra = "fedcba9876543210fedcba9876543210";
  struct Case { const char* record; bool keep; };
  const Case cases[] = {
      {"1.2###0123456789abcdef0123456789abcdef", true},
      {"1.2###FEDCBA9876543210FEDCBA9876543210\r\nnext line", true},  // lower-cased first
      {"1.3###0123456789abcdef0123456789abcdef", false},
      {"1.2###ffffffffffffffffffffffffffffffff", false},
      {"1.2 0123456789abcdef0123456789abcdef", false},  // no separator: both parts empty
      {"", false},
      {"1.2###0123456789abcdef0123456789abcdef###", false},
  };
  for (const auto& c : cases) {
    lay(c.record);
    const auto outcome = PackageCache::check(package, "1.2", md5, extra);
    EXPECT_EQ(outcome, c.keep ? PackageCache::Outcome::Kept : PackageCache::Outcome::Removed)
        << c.record;
    EXPECT_TRUE(c.keep ? kept() : gone()) << c.record;
    // Whatever the outcome, the check must delete the .db record, which is why lay writes it
    // afresh for every row.
    EXPECT_FALSE(platform::fileExists(package + ".db")) << "the record is consumed: " << c.record;
  }
}

// With no .db file the outcome is NoRecord and both files stay, even though the MD5 arguments here
// match nothing.
TEST_F(PackageCacheTest, WithoutARecordNothingIsTouched) {
  lay(nullptr);
  EXPECT_EQ(PackageCache::check(package, "1.2", "a", "b"), PackageCache::Outcome::NoRecord);
  EXPECT_TRUE(kept());
}

// Every body is pid, a fixed type=2, the exception code, and then other= with the query URL and
// the download URL joined by one comma. An empty URL leaves its side of the comma empty, and the
// code's Cfg suffix is the third argument.
TEST(ExceptionReportTest, BodiesOfEachKind) {
  using K = ExceptionReport::Kind;
  const std::string q = "https://update.example.com/queryDownloader/512";
  const std::string a = "https://dl.example.com/app_setup.exe";
  EXPECT_EQ(ExceptionReport::body(K::TooManyRedirects, 512, 1, q, a),
            "pid=512&type=2&exception_code=Url_Too_Many_Redirects&other=" + q + "," + a);
  EXPECT_EQ(ExceptionReport::body(K::Md5AndSignature, 512, 1, q, a),
            "pid=512&type=2&exception_code=MD5_Hash_Check_Fail_Cfg1&other=" + q + "," + a);
  EXPECT_EQ(ExceptionReport::body(K::Md5, 7, 2, "", a),
            "pid=7&type=2&exception_code=MD5_Check_Fail_Cfg2&other=," + a);
  EXPECT_EQ(ExceptionReport::body(K::Signature, 7, 1, q, ""),
            "pid=7&type=2&exception_code=Hash_Check_Fail_Cfg1&other=" + q + ",");
  // Both checks false gives the combined kind. Only the second true gives Md5, and only the first
  // true gives Signature.
  EXPECT_EQ(ExceptionReport::forVerification(false, false), K::Md5AndSignature);
  EXPECT_EQ(ExceptionReport::forVerification(false, true), K::Md5);
  EXPECT_EQ(ExceptionReport::forVerification(true, false), K::Signature);
}

// '=' and '&' inside a URL are percent-encoded in lower-case hex (%3d, %26), so text in the URL
// cannot form another field such as pid.
TEST(ExceptionReportTest, UrlsCannotAddFieldsAndLongOnesAreCapped) {
  const std::string body = ExceptionReport::body(ExceptionReport::Kind::Md5, 1, 1,
                                                 "https://u/q?a=1&pid=9", "https://d/x");
  EXPECT_EQ(body, "pid=1&type=2&exception_code=MD5_Check_Fail_Cfg1&other=https://u/q?a%3d1%26pid%3d9,https://d/x");
  // 4000 ampersands encode to 12000 characters, far past kMaxBody. The body is cut to within two
  // characters of the limit and never inside an escape, so the last '%' starts the final three
  // characters and no raw '&' follows other=.
  const std::string longUrl = "https://d/" + std::string(4000, '&');
  const std::string capped = ExceptionReport::body(ExceptionReport::Kind::Md5, 1, 1, longUrl, "");
  EXPECT_LE(capped.size(), ExceptionReport::kMaxBody);
  EXPECT_GE(capped.size(), ExceptionReport::kMaxBody - 2);
  EXPECT_EQ(capped.find('&', capped.find("other=")), std::string::npos);
  const auto lastPercent = capped.rfind('%');
  EXPECT_EQ(lastPercent + 3, capped.size()) << "ends on a whole escape";
}

}  // namespace
