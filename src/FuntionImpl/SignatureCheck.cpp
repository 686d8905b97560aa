/*
 * Verifies a file's embedded signature through the platform layer, then accepts only the
 * deployment's publishers. The policy pairs the trust file from the local settings with the
 * publisher list. A sound signature of a signer not on the list is downgraded to the not-trusted
 * status before logging. The status and its last error become a message cut to 255 UTF-16 units.
 */
#include "SignatureCheck.h"

#include <easylogging++.h>

#include <algorithm>
#include <cstdio>

#include "platform/EmbeddedSignature.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"

namespace FuntionImpl {
namespace {

namespace trust = platform::trust;

constexpr std::size_t kMaxMessageUnits = 255;

// The longest prefix of a UTF-8 text that fits in `units` UTF-16 code units, never splitting a
// character.
std::string cutToUtf16Units(const std::string& text, std::size_t units) {
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The byte count comes from the lead byte: "é" is 2 bytes and 1 unit, and a four-byte
    // character is 2 units.
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = bytes == 4 ? 2 : 1;
    // Stops before a character that would pass the limit or whose bytes run past the end of the
    // text.
    if (used + width > units || i + bytes > text.size()) break;
    used += width;
    i += bytes;
  }
  return text.substr(0, i);
}

bool isAllowedPublisher(const platform::SignatureVerdict& verdict,
                        const std::vector<std::string>& publishers) {
  auto named = [&](const std::string& name) {
    // Names match exactly, letter case included. Empty names never match, so a signer without a
    // common name is judged by its organization alone.
    return !name.empty() && std::find(publishers.begin(), publishers.end(), name) != publishers.end();
  };
  return named(verdict.signerCommonName) || named(verdict.signerOrganization);
}

}  // namespace

SignaturePolicy SignaturePolicy::from(const LocalSettings& settings, const CDeployment& deployment) {
  return {settings.trustCaFile(), deployment.publishers()};
}

std::string SignatureMessage(std::int32_t status, std::uint32_t lastError, const std::string& path) {
  const auto code = static_cast<std::uint32_t>(status);
  std::string message;
  if (status == 0) {
    message = "The file \"" + path + "\" is signed and the signature was verified.";
  } else if (code == trust::kNoSignature) {
    // The last error splits the no-signature status into "not signed" and an unknown error.
    const bool notSigned = lastError == trust::kNoSignature || lastError == trust::kSubjectFormUnknown ||
                           lastError == trust::kProviderUnknown;
    message = notSigned ? "The file \"" + path + "\" is not signed."
                        : "An unknown error occurred trying to verify the signature of the \"" + path + "\" file.";
  } else if (code == trust::kExplicitDistrust) {
    message = "The signature is present, but specifically disallowed.";
  } else if (code == trust::kSubjectNotTrusted) {
    message = "The signature is present, but not trusted.";
  } else if (code == trust::kSecuritySettings) {
    message = "CRYPT_E_SECURITY_SETTINGS - The hash representing the subject or the publisher wasn't "
              "explicitly trusted by the admin and admin policy has disabled user trust. No signature, "
              "publisher or timestamp errors.";
  } else {
    char text[32];
    // The 32 bytes hold "Error is: 0x", up to eight hex digits, the dot and the terminator.
    std::snprintf(text, sizeof text, "Error is: 0x%x.", static_cast<unsigned>(code));
    message = text;
  }
  return cutToUtf16Units(message, kMaxMessageUnits);
}

bool VerifyEmbeddedSignature(const std::string& path, const SignaturePolicy& policy) {
  platform::SignatureVerdict verdict = platform::verifyEmbeddedSignature(path, policy.trustStoreFile);
  // A sound signature of a signer the deployment does not name counts as an untrusted one.
  if (verdict.status == 0 && !isAllowedPublisher(verdict, policy.publishers))
    verdict.status = static_cast<std::int32_t>(trust::kSubjectNotTrusted);
  LOG(INFO) << " VerifyEmbeddedSignature result is " << verdict.status << ", "
            << SignatureMessage(verdict.status, verdict.lastError, path);
  // Only status 0, after the publisher check, counts as verified.
  return verdict.status == 0;
}

bool VerifyEmbeddedSignature(const std::string& path) {
  // Builds the policy afresh on each call, so the settings file is read every time.
  return VerifyEmbeddedSignature(path, SignaturePolicy::from(LocalSettings(), CDeployment::ofThisProcess()));
}

}  // namespace FuntionImpl
