/*
 * Checks a file's embedded Authenticode signature through WinVerifyTrust and, when it is trusted,
 * reads the leaf signer's common name and organization. TrustApi loads the needed functions once
 * from system libraries; any of them can be missing, and each use checks its own pointer. The
 * verification keeps provider state open so readSigner can walk it, and a second WinVerifyTrust
 * call closes that state before returning.
 */
#include "../EmbeddedSignature.h"

#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>

#include <string>

#include "SystemLibrary.h"
#include "WinText.h"

namespace platform {
namespace {

// WinTrust and the certificate name function, loaded on first use from the system folder.
struct TrustApi {
  decltype(&WinVerifyTrust) verify = nullptr;
  decltype(&WTHelperProvDataFromStateData) provData = nullptr;
  decltype(&WTHelperGetProvSignerFromChain) signer = nullptr;
  decltype(&WTHelperGetProvCertFromChain) cert = nullptr;
  decltype(&CertGetNameStringW) nameString = nullptr;

  static const TrustApi& get() {
    // A function-local static, so loading happens once, on the first call, and concurrent first
    // calls are serialized by the language.
    static const TrustApi api = load();
    return api;
  }

private:
  template <typename Fn>
  static void find(HMODULE module, const char* name, Fn& out) {
    // A module that failed to load, or a missing export, leaves the pointer null.
    out = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  static TrustApi load() {
    TrustApi api;
    HMODULE wintrust = win32::SystemLibrary::load(L"wintrust.dll");
    HMODULE crypt32 = win32::SystemLibrary::load(L"crypt32.dll");
    find(wintrust, "WinVerifyTrust", api.verify);
    find(wintrust, "WTHelperProvDataFromStateData", api.provData);
    find(wintrust, "WTHelperGetProvSignerFromChain", api.signer);
    find(wintrust, "WTHelperGetProvCertFromChain", api.cert);
    find(crypt32, "CertGetNameStringW", api.nameString);
    return api;
  }
};

std::string subjectAttribute(const TrustApi& api, PCCERT_CONTEXT cert, const char* oid) {
  if (!api.nameString) return {};
  void* type = const_cast<char*>(oid);
  // The first call asks only for the length, which counts the terminating null; a length of 1
  // means the attribute is absent or empty.
  DWORD n = api.nameString(cert, CERT_NAME_ATTR_TYPE, 0, type, nullptr, 0);
  if (n <= 1) return {};
  std::wstring name(n, L'\0');
  n = api.nameString(cert, CERT_NAME_ATTR_TYPE, 0, type, name.data(), n);
  // The returned count includes the null, which is dropped: a count of 6 leaves 5 characters.
  name.resize(n ? n - 1 : 0);
  return win32::narrow(name);
}

// The leaf certificate of the first signer, from the state the verification left.
void readSigner(const TrustApi& api, HANDLE state, SignatureVerdict& verdict) {
  if (!api.provData || !api.signer || !api.cert) return;
  CRYPT_PROVIDER_DATA* data = api.provData(state);
  // Signer 0 is the first primary signer, not a counter-signer, and certificate 0 in its chain is
  // the leaf.
  CRYPT_PROVIDER_SGNR* signer = data ? api.signer(data, 0, FALSE, 0) : nullptr;
  CRYPT_PROVIDER_CERT* leaf = signer ? api.cert(signer, 0) : nullptr;
  if (!leaf || !leaf->pCert) return;
  verdict.signerCommonName = subjectAttribute(api, leaf->pCert, szOID_COMMON_NAME);
  verdict.signerOrganization = subjectAttribute(api, leaf->pCert, szOID_ORGANIZATION_NAME);
}

}  // namespace

// The second argument is ignored here.
SignatureVerdict verifyEmbeddedSignature(const std::string& path, const std::string&) {
  SignatureVerdict verdict;
  const TrustApi& api = TrustApi::get();
  if (!api.verify) {
    // Without WinVerifyTrust nothing can be checked, so both fields carry kProviderUnknown.
    verdict.status = static_cast<std::int32_t>(trust::kProviderUnknown);
    verdict.lastError = trust::kProviderUnknown;
    return verdict;
  }
  const std::wstring widePath = win32::widen(path);
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = widePath.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  // The whole chain is checked: a hash-only check would accept a signer no trusted root vouches for.
  data.dwProvFlags = WTD_REVOCATION_CHECK_END_CERT | WTD_NO_POLICY_USAGE_FLAG;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // 0 means trusted; any other value is the trust error itself. GetLastError is read right after,
  // before another call can overwrite it.
  verdict.status = api.verify(nullptr, &action, &data);
  verdict.lastError = GetLastError();
  if (verdict.status == 0) readSigner(api, data.hWVTStateData, verdict);
  // Closing runs whatever the verdict, because the verify action left state data that only the
  // close action frees.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  api.verify(nullptr, &action, &data);
  return verdict;
}

}  // namespace platform
