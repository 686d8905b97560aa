// The CDN failure counter in the machine's registry (a fresh store per test).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Registry.h"
#include "src/Common/CCdnFailureCounter.h"

namespace {

// The product's uninstall key that the counter writes; the per-product test builds the same path
// for another name.
const char* kKey = "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanta Screen Recorder";
constexpr auto kMachine = platform::RegistryRoot::LocalMachine;

std::optional<std::string> stored() { return platform::readRegistryText(kMachine, kKey, "RequestTooMuchTimes"); }

class CdnFailureCounterTest : public ::testing::Test {
protected:
  // No test goes on unless the registry redirection reports itself active.
  void SetUp() override { ASSERT_TRUE(registry_.active()); }
  platform::RegistryRedirect registry_;
  CCdnFailureCounter counter_{"Orvanta Screen Recorder"};
};

TEST_F(CdnFailureCounterTest, CountsFromNothingToTenAndWrapsAtTheColon) {
  EXPECT_EQ(0, counter_.Count());
  EXPECT_FALSE(counter_.IsForbidCDN());
  // The stored value is one character whose code is '0' plus the count, so ten becomes ':' (48 +
  // 10 = 58), not "10".
  const char* texts[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ":"};
  for (int n = 1; n <= 10; ++n) {
    ASSERT_TRUE(counter_.Increment());
    EXPECT_EQ(texts[n - 1], stored().value_or("<missing>")) << "after " << n;
    // The tenth character (code 58) is no digit: it reads back as 0.
    const int readBack = n < 10 ? n : 0;
    EXPECT_EQ(readBack, counter_.Count()) << "after " << n;
    EXPECT_EQ(readBack >= 4, counter_.IsForbidCDN()) << "after " << n;
  }
  // The eleventh increment reads ':' as 0, so it stores "1" again.
  ASSERT_TRUE(counter_.Increment());
  EXPECT_EQ("1", stored());
}

TEST_F(CdnFailureCounterTest, StoredTextsOfOtherWritersAreReadAsNumbers) {
  struct Case {
    const char* text;
    std::int64_t count;
    const char* next;  // stored after one increment
  } cases[] = {
      {"4", 4, "5"},   {"3", 3, "4"},   {"0", 0, "1"},     {"-5", -5, "1"}, {"", 0, "1"},
      {" 7x", 7, "8"}, {"12", 12, "="}, {"abc", 0, "1"},
      // A count whose character would not be a single UTF-16 unit starts again.
      {"65487", 65487, "1"}, {"99999999999999999999", INT64_MAX, "1"},
  };
  // Leading digits are read as the count (" 7x" is 7), and the next count goes back as its
  // character: "12" becomes '0' + 13 = '=' (61). A negative count restarts at "1", and so does
  // 65487, whose next character would be 48 + 65488 = 65536, past one UTF-16 unit.
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::writeRegistryText(kMachine, kKey, "RequestTooMuchTimes", c.text));
    EXPECT_EQ(c.count, counter_.Count()) << '"' << c.text << '"';
    EXPECT_EQ(c.count >= 4, counter_.IsForbidCDN()) << '"' << c.text << '"';
    ASSERT_TRUE(counter_.Increment());
    EXPECT_EQ(c.next, stored().value_or("<missing>")) << '"' << c.text << '"';
  }
}

TEST_F(CdnFailureCounterTest, EachProductHasACounterOfItsOwn) {
  // Another product's increment lands under its own key and leaves this counter at 0.
  ASSERT_TRUE(CCdnFailureCounter("Other Product").Increment());
  EXPECT_EQ(0, counter_.Count());
  EXPECT_EQ("1", platform::readRegistryText(
                     kMachine, "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product",
                     "RequestTooMuchTimes"));
}

}  // namespace
