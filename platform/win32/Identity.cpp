/*
 * Produces fresh GUIDs through COM and MD5 digests through the CNG provider, copying each result
 * into the program's own types.
 */
#include "../Identity.h"

#include <windows.h>
#include <bcrypt.h>
#include <objbase.h>

#include <cstring>

namespace platform {

Guid newGuid() {
  GUID raw{};
  Guid g;
  // If COM cannot make a GUID, the Guid is returned as default-constructed.
  if (CoCreateGuid(&raw) != S_OK) return g;
  g.data1 = raw.Data1;
  g.data2 = raw.Data2;
  g.data3 = raw.Data3;
  std::memcpy(g.data4.data(), raw.Data4, 8);
  return g;
}

std::string md5Hex(std::string_view bytes) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) return {};
  UCHAR digest[16] = {};
  BCRYPT_HASH_HANDLE hash = nullptr;
  NTSTATUS rc = BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0);
  if (rc == 0)
    rc = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                        static_cast<ULONG>(bytes.size()), 0);
  if (rc == 0) rc = BCryptFinishHash(hash, digest, sizeof digest, 0);
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  // Any failed step yields an empty string, but both handles are released first.
  if (rc != 0) return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Each of the 16 bytes becomes two lowercase digits, high nibble first: 0xAB gives "ab", so a
  // full result is 32 characters.
  for (UCHAR b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace platform
