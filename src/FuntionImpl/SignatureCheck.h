#pragma once
// Whether a downloaded file carries a valid embedded signature of an allowed publisher. Writes
// one log line and never throws.
#include <cstdint>
#include <string>
#include <vector>

class CDeployment;
class LocalSettings;

namespace FuntionImpl {

struct SignaturePolicy {
  // Roots the Linux build trusts (PEM); Windows uses the machine's stores.
  std::string trustStoreFile;
  // Subject common names or organizations of the signers whose files are accepted.
  std::vector<std::string> publishers;

  // Publishers from the deployment, the trust store from the local settings.
  static SignaturePolicy from(const LocalSettings& settings, const CDeployment& deployment);
};

// True only when the signature verified, its chain ends at a trusted root and the signer is one
// of the policy's publishers. The policy of this process unless one is given.
bool VerifyEmbeddedSignature(const std::string& path);
bool VerifyEmbeddedSignature(const std::string& path, const SignaturePolicy& policy);

// The log message for a verification status and the last error it left (at most 255 UTF-16
// characters: a longer one, with a very long path, is cut).
std::string SignatureMessage(std::int32_t status, std::uint32_t lastError, const std::string& path);

}  // namespace FuntionImpl
