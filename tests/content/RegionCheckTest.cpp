// The region check against the geolocation stand-in on loopback: forbidden and allowed
// countries, the lookups it makes, its failing open, and what reaches the log.
#include <gtest/gtest.h>

#include "src/CConfigure/CConfigure.h"
#include "src/Common/CRegionCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInClient.h"

namespace {

// Needs a separately running server that StandInClient finds. reset() clears its recorded requests
// and modes before each test, and US and CN are forbidden.
class RegionCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.available()) << "TELEMETRY_STANDIN_PORT_FILE names no running stand-in; run through ctest";
    standIn.reset();
    config.ForbidCountries = {"US", "CN"};
  }
  // Counts the geolocation requests the server has recorded since the last reset().
  std::size_t lookups() const { return standIn.recorded("/json/").size(); }

  StandInClient standIn;
  CConfigure config;
};

// Matching is exact and case-sensitive: "us" and "USA" are not refused. CountryCode returns the
// answer unchanged either way.
TEST_F(RegionCheckTest, RefusesExactlyTheListedCountries) {
  struct Case {
    const char* country;
    bool refused;
  } cases[] = {{"US", true}, {"CN", true}, {"DE", false}, {"us", false}, {"USA", false}};
  for (const Case& c : cases) {
    standIn.reset();
    standIn.mode("country", c.country);
    CRegionCheck region(&config, standIn.base());
    EXPECT_EQ(region.IsNotSupport(false), c.refused) << c.country;
    EXPECT_EQ(region.CountryCode(), c.country);
  }
}

// No lookup is made when the config forbids nothing or there is no config. A forced check asks
// once and reuses the country it got.
TEST_F(RegionCheckTest, AsksOnceAndOnlyWhenACountryIsForbidden) {
  CConfigure open;
  CRegionCheck unlisted(&open, standIn.base());
  EXPECT_FALSE(unlisted.IsNotSupport(false));
  CRegionCheck noConfig(nullptr, standIn.base());
  EXPECT_FALSE(noConfig.IsNotSupport(false));
  EXPECT_EQ(lookups(), 0u);

  // Forced (the cross-end check) it asks even with nothing forbidden, and keeps the answer.
  EXPECT_FALSE(unlisted.IsNotSupport(true));
  EXPECT_EQ(unlisted.CountryCode(), "DE");
  EXPECT_FALSE(unlisted.IsNotSupport(true));
  EXPECT_EQ(lookups(), 1u);
}

// A failed answer is not kept: each call asks again (two calls, two lookups) and the installer is
// allowed to run.
TEST_F(RegionCheckTest, AnUnknownCountryLetsTheInstallerRunAndIsAskedAgain) {
  for (const char* geo : {"no_country", "not_json"}) {
    standIn.reset();
    standIn.mode("geo", geo);
    CRegionCheck region(&config, standIn.base());
    EXPECT_FALSE(region.IsNotSupport(false)) << geo;
    EXPECT_FALSE(region.IsNotSupport(false)) << geo;
    EXPECT_EQ(region.CountryCode(), "") << geo;
    EXPECT_EQ(lookups(), 2u) << geo;
  }
}

// An unreachable host and a wrong path both end in "not refused" with an empty country.
TEST_F(RegionCheckTest, NoAnswerLetsTheInstallerRun) {
  // Nothing listens on port 1 of loopback.
  CRegionCheck region(&config, "http://127.0.0.1:1");
  EXPECT_FALSE(region.IsNotSupport(false));
  // A server that is not a geolocation service.
  CRegionCheck elsewhere(&config, standIn.base() + "/no-such-service");
  EXPECT_FALSE(elsewhere.IsNotSupport(false));
  EXPECT_EQ(elsewhere.CountryCode(), "");
}

// Only the exact line with the country code may reach the log. The address and city in the
// server's answer must never appear.
TEST_F(RegionCheckTest, TheLogGetsTheCountryButNotTheAddressOrCity) {
  LogCapture log;
  standIn.mode("country", "US");
  CRegionCheck region(&config, standIn.base());
  EXPECT_TRUE(region.IsNotSupport(false));
  bool countryLogged = false;
  for (const std::string& line : log.messages()) {
    EXPECT_EQ(line.find("198.51.100.77"), std::string::npos) << line;
    EXPECT_EQ(line.find("Quillbrook"), std::string::npos) << line;
    countryLogged |= line == "current country code : US";
  }
  EXPECT_TRUE(countryLogged);
}

}  // namespace
