#pragma once
// Verification of the signature a file carries inside itself. Windows: Authenticode through
// WinVerifyTrust, with the machine's trust stores. Linux: a detached CMS signature appended to
// the file (see AppendedSignature.h), checked with OpenSSL against the given trust store.
//
// Both answer in the Windows vocabulary (an HRESULT status and the thread's last error), so the
// caller maps one set of outcomes to its messages whichever target it runs on.
#include <cstdint>
#include <string>

namespace platform {

// The statuses the verifiers give (values of the Windows SDK).
namespace trust {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::uint32_t kNoSignature = 0x800B0100;       // TRUST_E_NOSIGNATURE
inline constexpr std::uint32_t kSubjectFormUnknown = 0x800B0003;
inline constexpr std::uint32_t kProviderUnknown = 0x800B0001;
inline constexpr std::uint32_t kExplicitDistrust = 0x800B0111;
inline constexpr std::uint32_t kSubjectNotTrusted = 0x800B0004;
inline constexpr std::uint32_t kSecuritySettings = 0x80092026;  // CRYPT_E_SECURITY_SETTINGS
inline constexpr std::uint32_t kBadDigest = 0x80096010;
inline constexpr std::uint32_t kCertExpired = 0x800B0101;
inline constexpr std::uint32_t kUntrustedRoot = 0x800B0109;
inline constexpr std::uint32_t kCertChaining = 0x800B010A;
inline constexpr std::uint32_t kWrongUsage = 0x800B0110;
// Last errors beside kNoSignature: the file could not be read, or what looks like a signature
// cannot be decoded.
inline constexpr std::uint32_t kOpenFailed = 110;   // ERROR_OPEN_FAILED
inline constexpr std::uint32_t kInvalidData = 13;   // ERROR_INVALID_DATA
}  // namespace trust

struct SignatureVerdict {
  std::int32_t status = static_cast<std::int32_t>(trust::kNoSignature);
  std::uint32_t lastError = trust::kNoSignature;
  // The signer certificate's subject common name and organization, when the signature verified.
  std::string signerCommonName;
  std::string signerOrganization;
};

// Checks the signature over the whole file and the signer's chain of trust, without revocation
// checks and without any user interface. trustStoreFile (PEM certificates) is the Linux
// verifier's set of trusted roots; without one nothing verifies. Windows ignores it: the
// machine's stores decide.
SignatureVerdict verifyEmbeddedSignature(const std::string& path, const std::string& trustStoreFile);

}  // namespace platform
