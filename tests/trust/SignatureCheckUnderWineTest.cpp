// The Windows signature check (WinVerifyTrust) on a program the build signed with osslsigncode.
// Wine checks the signature and the file's digest but not the chain: a signer whose root is in
// no trust store is accepted there. So these tests show what Wine can show (unsigned and
// altered files refused, the signer's names read, the publisher list applied) and assert
// nothing about chain trust, which the Linux build's SignatureCheckTest shows with OpenSSL.
#include <gtest/gtest.h>

#include <string>

#include "platform/EmbeddedSignature.h"
#include "platform/Files.h"
#include "src/FuntionImpl/SignatureCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace FuntionImpl;
namespace trust = platform::trust;

constexpr const char* kPublisher = "Zelvik Test Publisher";

SignaturePolicy policy() { return {"", {kPublisher}}; }

TEST(SignatureCheckUnderWineTest, SignedProgramOfTheListedPublisherIsAccepted) {
  const auto verdict = platform::verifyEmbeddedSignature(SIGNED_PROBE, "");
  EXPECT_EQ(0, verdict.status);
  EXPECT_EQ(kPublisher, verdict.signerCommonName);
  EXPECT_TRUE(VerifyEmbeddedSignature(SIGNED_PROBE, policy()));
}

TEST(SignatureCheckUnderWineTest, UnsignedAlteredAndUnlistedProgramsAreRefused) {
  TempDir dir;
  auto bytes = platform::readFile(SIGNED_PROBE, 1 << 24);
  ASSERT_TRUE(bytes);
  (*bytes)[bytes->size() / 3] ^= 0x01;
  ASSERT_TRUE(dir.write("altered.exe", *bytes));

  LogCapture capture;
  EXPECT_FALSE(VerifyEmbeddedSignature(UNSIGNED_PROBE, policy()));
  EXPECT_FALSE(VerifyEmbeddedSignature(dir.file("altered.exe"), policy()));
  EXPECT_FALSE(VerifyEmbeddedSignature(WRONG_PROBE, policy()));
  const auto lines = capture.messages();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(std::string(" VerifyEmbeddedSignature result is -2146762496, The file \"") + UNSIGNED_PROBE +
                "\" is not signed.",
            lines[0]);
  EXPECT_EQ(" VerifyEmbeddedSignature result is -2146869232, Error is: 0x80096010.", lines[1]);
  EXPECT_EQ(" VerifyEmbeddedSignature result is -2146762748, The signature is present, but not trusted.", lines[2]);
}

}  // namespace
