// The replies of the content service and of the cross-end check as the installer reads them:
// wrong JSON types, the "code" rule, and remote names that must not reach a path or command line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/Common/CCbsReply.h"
#include "src/Common/CCrossEndReply.h"
#include "src/Common/CRegionCheck.h"

namespace {

// A reply with one sub-program whose member is replaced by a raw JSON value.
std::string crossEndWith(const std::string& member, const std::string& jsonValue) {
  // Values are raw JSON, so strings carry their own quotes while pid and parent_pid are numbers. A
  // case can therefore give a member a wrong type.
  std::map<std::string, std::string> entry = {
      {"pid", "11"},
      {"parent_pid", "8740"},
      {"download", R"("https://dl.example.com/pkg/sub_setup.exe")"},
      {"file_size", R"("1024")"},
      {"file_md5", R"("00")"},
      {"launch_name", R"("Sub.exe")"},
      {"install_dir", R"("SubTool")"},
      {"country_limit", R"("")"},
  };
  entry[member] = jsonValue;
  std::string text;
  // std::map orders the members by name, so the text is built in the same order every time. The
  // first member opens the object with {" and each later one adds a comma.
  for (const auto& [name, value] : entry) text += (text.empty() ? "{\"" : ",\"") + name + "\":" + value;
  // The entry becomes the only element of data, beside a numeric status 200 and a msg.
  return R"({"status":200,"msg":"ok","data":[)" + text + "}]}";
}

TEST(CrossEndReply, SubProgramNamesThatCouldLeaveTheirFolderAreLeftOut) {
  struct Case {
    const char* member;
    const char* value;
    bool listed;
  } cases[] = {
      {"launch_name", R"("Sub.exe")", true},
      {"launch_name", R"("Sub Tool 2.exe")", true},
      {"launch_name", R"("..\\evil.exe")", false},
      {"launch_name", R"("C:\\Windows\\evil.exe")", false},
      {"launch_name", R"("bin/evil.exe")", false},
      {"launch_name", R"("evil.exe\" /S")", false},
      {"launch_name", R"("..")", false},
      {"launch_name", R"("")", false},
      {"launch_name", R"("evil.exe\r\nx")", false},
      {"install_dir", R"("SubTool")", true},
      {"install_dir", R"("Tools\\SubTool")", true},
      {"install_dir", R"("..\\..\\Windows")", false},
      {"install_dir", R"("Tools\\..\\..\\x")", false},
      {"install_dir", R"("C:\\Windows")", false},
      {"install_dir", R"("\\\\server\\share")", false},
      {"install_dir", R"("/etc")", false},
      {"install_dir", R"("Sub\" /DIR=\"C:\\x")", false},
      {"install_dir", R"("")", false},
      {"install_dir", R"("SubTool\\")", false},
      {"download", R"("https://dl.example.com/pkg/sub_setup.exe")", true},
      {"download", R"("https://dl.example.com/pkg/..")", false},
      {"download", R"("https://dl.example.com/pkg/")", false},
      {"download", R"("https://dl.example.com/pkg/a.exe?x=\"y")", false},
      {"download", R"("file:///C:/Windows/notepad.exe")", false},
      {"download", R"("https://dl.example.com/pkg/a:b.exe")", false},
  };
  for (const Case& c : cases) {
    const CrossEndReply reply = CCrossEndReply::Parse(crossEndWith(c.member, c.value));
    ASSERT_TRUE(reply.parsed) << c.member << "=" << c.value << ": " << reply.error;
    EXPECT_EQ(reply.dataCount, 1u);
    EXPECT_EQ(reply.entries.size(), c.listed ? 1u : 0u) << c.member << "=" << c.value;
    EXPECT_EQ(reply.rejected.size(), c.listed ? 0u : 1u) << c.member << "=" << c.value;
  }
}

// One wrong type fails the whole reply. The bodies are: a quoted status or pid, data as an object
// or holding a number, an array launch_name, a pid written as 1e40, and a status of 2^64 - 1. Also
// rejected are a top-level array, non-JSON text and an empty body.
TEST(CrossEndReply, WrongTypesMakeTheReplyUnparsable) {
  const char* bodies[] = {
      R"({"status":"200","data":[]})",
      R"({"status":200,"data":{"pid":1}})",
      R"({"status":200,"data":[5]})",
      R"({"status":200,"data":[{"pid":"11"}]})",
      R"({"status":200,"data":[{"pid":11,"launch_name":["a.exe"]}]})",
      R"({"status":200,"data":[{"pid":1e40}]})",
      R"({"status":18446744073709551615,"data":[]})",
      R"([{"status":200}])",
      R"(no json here)",
      "",
  };
  for (const char* body : bodies) {
    const CrossEndReply reply = CCrossEndReply::Parse(body);
    EXPECT_FALSE(reply.parsed) << body;
    EXPECT_TRUE(reply.entries.empty()) << body;
  }
}

// The text after the last closing brace is cut off before parsing, so the appended cache note does
// not spoil the reply. The pid 12 replaces the usual 11.
TEST(CrossEndReply, OnlyTheTextUpToTheLastBraceIsRead) {
  const CrossEndReply reply =
      CCrossEndReply::Parse(crossEndWith("pid", "12") + "\r\n<!-- served by cache 7 -->");
  ASSERT_TRUE(reply.parsed) << reply.error;
  EXPECT_EQ(reply.status, 200);
  ASSERT_EQ(reply.entries.size(), 1u);
  EXPECT_EQ(reply.entries[0].pid, 12);
  EXPECT_EQ(reply.entries[0].install_dir, "SubTool");
}

// Refused covers a code that is not the number 200, including the quoted "200" and 2^64 - 1.
// Unparsable covers wrong entry types or shapes and truncated text. The one Parsed reply yields no
// entries either, since its only entry has an empty urls list.
TEST(CbsReply, CodeOtherThan200AndWrongTypesGiveNoEntries) {
  struct Case {
    const char* body;
    CbsReplyState state;
  } cases[] = {
      {R"({"code":401,"msg":"verify mismatch"})", CbsReplyState::Refused},
      {R"({"code":"200"})", CbsReplyState::Refused},
      {R"({"code":18446744073709551615})", CbsReplyState::Refused},
      // The word "code" in quotes anywhere asks for the member, which an array cannot have.
      {R"([{"lang_code":"en","urls":[],"note":"code"}])", CbsReplyState::Refused},
      {R"([{"lang_code":5,"urls":[]}])", CbsReplyState::Unparsable},
      {R"([{"lang_code":"en","urls":"https://x/p"}])", CbsReplyState::Unparsable},
      {R"([{"lang_code":"en","urls":[{"field":"p","url":7}]}])", CbsReplyState::Unparsable},
      {R"([{"lang_code":"en","urls":["https://x/p"]}])", CbsReplyState::Unparsable},
      {R"(["en"])", CbsReplyState::Unparsable},
      {R"([{"lang_code":"en")", CbsReplyState::Unparsable},
      {R"({"code":200,"data":[{"lang_code":"en","urls":[]}]})", CbsReplyState::Parsed},
  };
  for (const Case& c : cases) {
    const auto reply = CCbsReply::ParsePrivacy(c.body);
    EXPECT_EQ(reply.state, c.state) << c.body;
    EXPECT_TRUE(reply.entries.empty()) << c.body;
  }
}

// zh-cn keeps both links, the empty one included. The three rejections are EN, xx and the file:
// link, leaving ja with its https tc link only.
TEST(CbsReply, PrivacyEntriesKeepKnownLanguagesAndWebLinksOnly) {
  const auto reply = CCbsReply::ParsePrivacy(R"([
    {"lang_code":"zh-cn","urls":[{"field":"p","url":"https://x.example/p"},{"field":"tc","url":""}]},
    {"lang_code":"EN","urls":[]},
    {"lang_code":"xx","urls":[]},
    {"lang_code":"ja","urls":[{"field":"p","url":"file:///C:/evil.hta"},
                              {"field":"tc","url":"https://x.example/tc"}]}])");
  ASSERT_EQ(reply.state, CbsReplyState::Parsed);
  ASSERT_EQ(reply.entries.size(), 2u);
  EXPECT_EQ(reply.entries[0].langCode, "zh-cn");
  ASSERT_EQ(reply.entries[0].urls.size(), 2u);
  EXPECT_EQ(reply.entries[0].urls[1].url, "");  // an empty link stays, to be reported
  EXPECT_EQ(reply.entries[1].langCode, "ja");
  ASSERT_EQ(reply.entries[1].urls.size(), 1u);
  EXPECT_EQ(reply.entries[1].urls[0].field, "tc");
  EXPECT_EQ(reply.rejected.size(), 3u);
}

// The reply always parses; only the entry is dropped. A banner is kept when its URL is empty, or
// is https ending in .png, .jpg, .jpeg or .gif in any case, and its sort is 1 to 99. 4294967297 is
// 2^32 + 1, which would read as 1 if cut to 32 bits, and it is still dropped.
TEST(CbsReply, BannersNeedAPictureExtensionAndASlideInRange) {
  struct Case {
    const char* url;
    const char* sort;
    bool kept;
  } cases[] = {
      {"https://cdn.example/b/1.png", "1", true},
      {"https://cdn.example/b/1.JPG", "2", true},
      {"https://cdn.example/b/1.jpeg", "99", true},
      {"", "3", true},  // kept and counted; nothing to download
      {"https://cdn.example/b/1.exe", "1", false},
      {"https://cdn.example/b/1.png.exe", "1", false},
      {"https://cdn.example/b/1.png?v=2", "1", false},
      {"https://cdn.example/b/banner", "1", false},
      {"https://cdn.example/b/1.svg", "1", false},
      {"ftp://cdn.example/b/1.png", "1", false},
      {"https://cdn.example/b/1.png", "0", false},
      {"https://cdn.example/b/1.png", "-1", false},
      {"https://cdn.example/b/1.png", "100", false},
      {"https://cdn.example/b/1.png", "4294967297", false},
      {"https://cdn.example/b/1.png", "12297829382473034345", false},  // beyond a signed 64-bit
  };
  for (const Case& c : cases) {
    const std::string body = std::string(R"([{"banner_url":")") + c.url +
                             R"(","jump_url":"https://x.example/j","prompt":"p","sort":)" + c.sort + "}]";
    const auto reply = CCbsReply::ParseBanners(body);
    ASSERT_EQ(reply.state, CbsReplyState::Parsed) << body;
    EXPECT_EQ(reply.entries.size(), c.kept ? 1u : 0u) << body;
  }
  // Wrong types, unlike out-of-range values, fail the whole reply: a quoted sort, a fractional
  // sort, a numeric banner_url.
  for (const char* wrong : {R"([{"banner_url":"https://x/1.png","sort":"1"}])",
                            R"([{"banner_url":"https://x/1.png","sort":1.5}])",
                            R"([{"banner_url":1,"sort":1}])"}) {
    EXPECT_EQ(CCbsReply::ParseBanners(wrong).state, CbsReplyState::Unparsable) << wrong;
  }
}

// A jump link that is not a web link is blanked while the banner stays. The extension comes from
// the picture URL, dot included.
TEST(CbsReply, ABannerJumpLinkThatIsNoWebLinkIsDropped) {
  const auto reply = CCbsReply::ParseBanners(
      R"j([{"banner_url":"https://x/2.gif","jump_url":"javascript:alert(1)","prompt":"","sort":2}])j");
  ASSERT_EQ(reply.entries.size(), 1u);
  EXPECT_EQ(reply.entries[0].extension, ".gif");
  EXPECT_EQ(reply.entries[0].jump_url, "");
}

// Only a countryCode member holding a string gives a country. A number, a different member, an
// array, HTML or an empty reply give none.
TEST(RegionReply, OnlyATextCountryCodeCounts) {
  EXPECT_EQ(CRegionCheck::CountryFromReply(R"({"countryCode":"DE","city":"X"})"), "DE");
  for (const char* reply : {R"({"countryCode":49})", R"({"country":"Germany"})",
                            R"(["DE"])", R"(<html>)", ""}) {
    EXPECT_FALSE(CRegionCheck::CountryFromReply(reply)) << reply;
  }
}

}  // namespace
