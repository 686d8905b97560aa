// The Linux signature check on real files signed with tools/sign_package.sh: certificates of a
// test authority made for this run, signatures appended in the kernel-module layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/AppendedSignature.h"
#include "platform/EmbeddedSignature.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/SignatureCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace FuntionImpl;
namespace trust = platform::trust;

// The common name in the "signer" certificate; policy() lists it as an allowed publisher.
constexpr const char* kPublisher = "Zelvik Test Publisher";

// Runs a shell command with all its output discarded. It returns true only when the command exits
// with status zero.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Wraps a word in single quotes so the shell takes a path containing blanks as one argument.
std::string shellWord(const std::string& s) { return "'" + s + "'"; }

class SignatureCheckTest : public ::testing::Test {
protected:
  // Runs once for the whole suite. The script's pki step creates the test certificates, and then
  // each of the four signers' certificate and key sign the same content into "<signer>.signed".
  // The directory is allocated on the heap so it outlives every test, until TearDownTestSuite. A
  // failing ASSERT here only returns from this function.
  static void SetUpTestSuite() {
    dir = new TempDir;
    pki = dir->file("pki");
    ASSERT_TRUE(run("sh " + shellWord(SIGN_SCRIPT) + " pki " + shellWord(pki)));
    // Bytes of every value, so that no byte of the content is special.
    std::string content;
    // For i = 1, 7919 >> 3 is 989, and the cast to char keeps its low byte, 221. The largest
    // product, 299999 × 7919, stays below 2^32, so the unsigned multiplication never wraps.
    for (unsigned i = 0; i < 300000; ++i) content += static_cast<char>((i * 7919u) >> 3);
    ASSERT_TRUE(dir->write("content.bin", content));
    // The four signers give the cases below: the allowed publisher, a publisher not on the list, a
    // certificate not meant for code, and a certificate of another authority.
    for (const char* signer : {"signer", "wrong", "nocode", "stranger"})
      ASSERT_TRUE(run("sh " + shellWord(SIGN_SCRIPT) + " appended " + shellWord(pki + "/" + signer + ".pem") + " " +
                      shellWord(pki + "/" + signer + ".key") + " " + shellWord(dir->file("content.bin")) + " " +
                      shellWord(dir->file(std::string(signer) + ".signed"))));
  }
  // Frees the shared directory after the last test and resets the pointer.
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  // Reads up to 1 << 24 bytes (16 MiB). A failed read gives an empty string, which the tests
  // handle like an empty file.
  static std::string read(const std::string& name) { return platform::readFile(dir->file(name), 1 << 24).value_or(""); }
  static std::string goodSigned() { return read("signer.signed"); }
  static std::string caFile() { return pki + "/ca.pem"; }
  // The trust store is the test authority's certificate. The allowed list puts an unrelated name
  // first, so acceptance must come from searching the whole list.
  static SignaturePolicy policy() { return {caFile(), {"Some Other Maker", kPublisher}}; }

  // A file with the given bytes in a fresh name.
  std::string file(const std::string& bytes) {
    // count belongs to the fixture object, which gtest creates anew for each test, so names start
    // again at case1.exe in every test.
    const std::string name = "case" + std::to_string(++count) + ".exe";
    EXPECT_TRUE(dir->write(name, bytes));
    return dir->file(name);
  }

  static TempDir* dir;
  static std::string pki;
  int count = 0;
};
// dir stays null until SetUpTestSuite runs and again after TearDownTestSuite.
TempDir* SignatureCheckTest::dir = nullptr;
std::string SignatureCheckTest::pki;

// Writes size into the four bytes just before the magic, most significant byte first. For example,
// 0x7fffffff becomes 7f ff ff ff.
std::string withSignatureSize(std::string bytes, std::uint32_t size) {
  const std::size_t at = bytes.size() - platform::AppendedSignature::kMagic.size() - 4;
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(size >> (24 - 8 * i));
  return bytes;
}

// Parses the last kTrailerSize bytes as the trailer, given the whole file size, and returns its
// signature size. The cases below use it to build sizes one above and one below the real value.
std::uint32_t signatureSize(const std::string& signedBytes) {
  const std::size_t tail = platform::AppendedSignature::kTrailerSize;
  return platform::AppendedSignature::parse(signedBytes.substr(signedBytes.size() - tail), signedBytes.size())
      .signatureSize();
}

// Each case is checked twice: by the platform check against the trust store alone, and by
// VerifyEmbeddedSignature with the publisher list. Both use the same freshly written file.
TEST_F(SignatureCheckTest, OnlyAnIntactSignatureOfAnAllowedPublisherUnderTheTrustedRootVerifies) {
  const std::string good = goodSigned();
  const std::string content = read("content.bin");
  ASSERT_GT(good.size(), content.size());
  std::string tampered = good;
  // Byte 1000 lies inside the 300000 content bytes, so the signature still parses and only the
  // digest disagrees.
  tampered[1000] ^= 0x01;
  std::string trailerCut = good;
  // Removes the four size bytes. The magic stays at the end, so the file still looks signed, but
  // the trailer now reads its size from other bytes.
  trailerCut.erase(trailerCut.size() - platform::AppendedSignature::kMagic.size() - 4, 4);
  const std::uint32_t size = signatureSize(good);

  // For the cases that are not signed, lastError separates a missing magic (kNoSignature) from a
  // magic whose trailer or signature does not fit the file (kInvalidData).
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t status;
    std::uint32_t lastError;
  } cases[] = {
      {"signed by the allowed publisher", good, 0, 0},
      {"unsigned", content, trust::kNoSignature, trust::kNoSignature},
      {"one byte of the content changed", tampered, trust::kBadDigest, 0},
      {"signed by a publisher not on the list", read("wrong.signed"), trust::kSubjectNotTrusted, 0},
      {"certificate of another authority", read("stranger.signed"), trust::kCertChaining, 0},
      {"certificate not meant for code", read("nocode.signed"), trust::kWrongUsage, 0},
      {"info block cut short", trailerCut, trust::kNoSignature, trust::kInvalidData},
      {"signature size one too large", withSignatureSize(good, size + 1), trust::kNoSignature, trust::kInvalidData},
      {"signature size one too small", withSignatureSize(good, size - 1), trust::kNoSignature, trust::kInvalidData},
      {"signature size beyond the file", withSignatureSize(good, 0x7fffffff), trust::kNoSignature, trust::kInvalidData},
      {"signature size zero", withSignatureSize(good, 0), trust::kNoSignature, trust::kInvalidData},
      {"signature cut off, trailer kept", content + good.substr(good.size() - platform::AppendedSignature::kTrailerSize),
       trust::kNoSignature, trust::kInvalidData},
      {"magic cut short", good.substr(0, good.size() - 1), trust::kNoSignature, trust::kNoSignature},
      {"empty file", "", trust::kNoSignature, trust::kNoSignature},
  };
  // Every case gets its own file name, so no case reads another case's bytes.
  for (const auto& c : cases) {
    const std::string path = file(c.bytes);
    const auto verdict = platform::verifyEmbeddedSignature(path, caFile());
    // The publisher list is the caller's: the platform check sees only a sound signature.
    const std::uint32_t platformStatus = c.status == trust::kSubjectNotTrusted ? 0 : c.status;
    // status is signed, as the int32 cast in the later tests shows, so it is cast to compare with
    // the unsigned expected code.
    EXPECT_EQ(platformStatus, static_cast<std::uint32_t>(verdict.status)) << c.what;
    EXPECT_EQ(c.lastError, verdict.lastError) << c.what;
    // Only the intact signature of the listed publisher passes the full check.
    EXPECT_EQ(c.status == 0, VerifyEmbeddedSignature(path, policy())) << c.what;
  }
}

// The names come from the signer certificate's subject. An organization the certificate lacks
// reads as an empty string.
TEST_F(SignatureCheckTest, SignerNamesComeFromTheCertificate) {
  const auto good = platform::verifyEmbeddedSignature(dir->file("signer.signed"), caFile());
  EXPECT_EQ(kPublisher, good.signerCommonName);
  EXPECT_EQ("", good.signerOrganization);
  const auto wrong = platform::verifyEmbeddedSignature(dir->file("wrong.signed"), caFile());
  EXPECT_EQ("Wrong Test Publisher", wrong.signerCommonName);
  EXPECT_EQ("Wrong Test Maker", wrong.signerOrganization);
  // Listed by organization only: accepted.
  EXPECT_TRUE(VerifyEmbeddedSignature(dir->file("wrong.signed"), {caFile(), {"Wrong Test Maker"}}));
}

// The full check fails for each unusable trust store tried: an empty path, a missing file, a file
// that is not a certificate, and another authority's certificate. It also fails with an empty
// publisher list. With no trust store, the platform check reports kSubjectNotTrusted.
TEST_F(SignatureCheckTest, WithoutAUsableTrustStoreNothingVerifies) {
  const std::string good = dir->file("signer.signed");
  ASSERT_TRUE(VerifyEmbeddedSignature(good, policy()));
  EXPECT_FALSE(VerifyEmbeddedSignature(good, {"", {kPublisher}}));
  EXPECT_FALSE(VerifyEmbeddedSignature(good, {dir->file("no-such-ca.pem"), {kPublisher}}));
  EXPECT_FALSE(VerifyEmbeddedSignature(good, {file("not a certificate\n"), {kPublisher}}));
  EXPECT_FALSE(VerifyEmbeddedSignature(good, {pki + "/other-ca.pem", {kPublisher}}));
  EXPECT_FALSE(VerifyEmbeddedSignature(good, {caFile(), {}}));
  EXPECT_EQ(static_cast<std::int32_t>(trust::kSubjectNotTrusted), platform::verifyEmbeddedSignature(good, "").status);
}

// The deployment lists an empty publisher name and the test publisher, and publishers() keeps only
// the latter. Without the settings file there is no trust store, so the check fails. Once [Trust]
// CaFile is written, the policy takes its trust store from it.
TEST_F(SignatureCheckTest, PolicyComesFromTheSettingsFileAndTheDeployment) {
  TempDir folder;
  const auto deployment = CDeployment::fromXml(
      std::string("<Deployment><Publisher name=\"\"/><Publisher name=\"") + kPublisher + "\"/></Deployment>");
  ASSERT_EQ(std::vector<std::string>{kPublisher}, deployment.publishers());
  EXPECT_FALSE(VerifyEmbeddedSignature(dir->file("signer.signed"), SignaturePolicy::from(LocalSettings(folder.path()), deployment)));
  ASSERT_TRUE(folder.write(LocalSettings::kFileName, "[Trust]\r\nCaFile=" + caFile() + "\r\n"));
  const auto policy = SignaturePolicy::from(LocalSettings(folder.path()), deployment);
  EXPECT_EQ(caFile(), policy.trustStoreFile);
  EXPECT_TRUE(VerifyEmbeddedSignature(dir->file("signer.signed"), policy));
}

// The build signs a program with the test publisher's certificate; the shipped deployment
// accepts that publisher.
TEST_F(SignatureCheckTest, BuildSignedProgramVerifiesUnderTheShippedDeployment) {
  // The settings file points at the build's test authority. The signed probe passes, and the
  // unsigned and wrong-publisher probes are refused.
  TempDir folder;
  ASSERT_TRUE(folder.write(LocalSettings::kFileName, std::string("[Trust]\nCaFile=") + TEST_PKI + "/ca.pem\n"));
  const auto policy = SignaturePolicy::from(LocalSettings(folder.path()), CDeployment::ofThisProcess());
  EXPECT_TRUE(VerifyEmbeddedSignature(SIGNED_PROBE, policy));
  EXPECT_FALSE(VerifyEmbeddedSignature(UNSIGNED_PROBE, policy));
  EXPECT_FALSE(VerifyEmbeddedSignature(WRONG_PROBE, policy));
}

// Each call logs exactly one line, with the result code and then the message. A missing file logs
// the same code as an unsigned one, but its message names an unknown error for that path.
TEST_F(SignatureCheckTest, OneLogLinePerCheck) {
  LogCapture capture;
  const std::string unsignedPath = dir->file("content.bin");
  const std::string good = dir->file("signer.signed");
  VerifyEmbeddedSignature(unsignedPath, policy());
  VerifyEmbeddedSignature(good, policy());
  VerifyEmbeddedSignature(dir->file("wrong.signed"), policy());
  VerifyEmbeddedSignature(dir->file("missing.exe"), policy());
  const std::vector<std::string> want = {
      " VerifyEmbeddedSignature result is -2146762496, The file \"" + unsignedPath + "\" is not signed.",
      " VerifyEmbeddedSignature result is 0, The file \"" + good + "\" is signed and the signature was verified.",
      " VerifyEmbeddedSignature result is -2146762748, The signature is present, but not trusted.",
      " VerifyEmbeddedSignature result is -2146762496, An unknown error occurred trying to verify the signature of the \"" +
          dir->file("missing.exe") + "\" file.",
  };
  EXPECT_EQ(want, capture.messages());
}

// SignatureMessage picks its text from the status and, for kNoSignature, the last error. Both last
// errors tried give the "not signed" text. A status with no text of its own is shown in hex.
TEST(SignatureMessageTest, StatusesAndLastErrors) {
  EXPECT_EQ("The file \"a\" is not signed.", SignatureMessage(static_cast<std::int32_t>(trust::kNoSignature), trust::kSubjectFormUnknown, "a"));
  EXPECT_EQ("The file \"a\" is not signed.", SignatureMessage(static_cast<std::int32_t>(trust::kNoSignature), trust::kProviderUnknown, "a"));
  EXPECT_EQ("The signature is present, but specifically disallowed.",
            SignatureMessage(static_cast<std::int32_t>(trust::kExplicitDistrust), 0, "a"));
  // A find result of 0 means the message starts with that prefix.
  EXPECT_EQ(0u, SignatureMessage(static_cast<std::int32_t>(trust::kSecuritySettings), 0, "a").find("CRYPT_E_SECURITY_SETTINGS - "));
  EXPECT_EQ("Error is: 0x80096010.", SignatureMessage(static_cast<std::int32_t>(trust::kBadDigest), 0, "a"));
}

// Each "\xC3\xA9" is two UTF-8 bytes and one UTF-16 unit. The 10-unit opening leaves 245 units for
// the path, which is 490 bytes, and nothing comes after it.
TEST(SignatureMessageTest, LongPathIsCutAtWholeCharacters) {
  // 300 two-byte characters: the message keeps 255 UTF-16 units and no half character.
  std::string path;
  for (int i = 0; i < 300; ++i) path += "\xC3\xA9";
  const std::string message = SignatureMessage(0, 0, path);
  EXPECT_EQ("The file \"", message.substr(0, 10));
  EXPECT_EQ(10 + 2 * 245u, message.size());
  // The 4-byte sequence is one character needing two UTF-16 units, and it is followed by "tail".
  const std::string emoji = SignatureMessage(0, 0, std::string(244, 'x') + "\xF0\x9F\x98\x80" + "tail");
  // 10 + 244 units leave one: a character that needs two units does not fit.
  EXPECT_EQ(10 + 244u, emoji.size());
}

}  // namespace
