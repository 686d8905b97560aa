/*
 * Checks a detached CMS signature appended to a file. The trailer is read first and
 * AppendedSignature splits the file into content and signature. The signature is decoded and the
 * content is streamed through a custom BIO into CMS_verify. Only after the digest matches is the
 * signer's chain checked against the trust store file. A successful verdict carries the signer's
 * common name and organization.
 */
#include "../EmbeddedSignature.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "../AppendedSignature.h"

namespace platform {
namespace {

// Turns an OpenSSL free function into a unique_ptr deleter, so every object is freed on each early
// return.
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};
using FilePtr = std::unique_ptr<std::FILE, Deleter<std::fclose>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using BioMethodPtr = std::unique_ptr<BIO_METHOD, Deleter<BIO_meth_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX_free>>;
// pop_free releases the certificates as well as the stack, as the get1 call gives them to the
// caller.
struct CertStackFree {
  void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); }
};
using CertStackPtr = std::unique_ptr<STACK_OF(X509), CertStackFree>;

SignatureVerdict failed(std::uint32_t status, std::uint32_t lastError = 0) {
  SignatureVerdict v;
  v.status = static_cast<std::int32_t>(status);
  v.lastError = lastError;
  return v;
}
// Both unsigned_ and undecodable report kNoSignature; they differ only in lastError (kNoSignature
// against kInvalidData).
SignatureVerdict unsigned_() { return failed(trust::kNoSignature, trust::kNoSignature); }
SignatureVerdict undecodable() { return failed(trust::kNoSignature, trust::kInvalidData); }

// A short read or a failed seek gives false.
bool readAt(std::FILE* file, std::uint64_t offset, std::string& out, std::size_t size) {
  out.assign(size, '\0');
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(out.data(), 1, size, file) == size;
}

// A source BIO that yields the first `left` bytes from the file's current position: the signed
// content, streamed through the digest rather than held in memory.
struct Range {
  std::FILE* file;
  std::uint64_t left;
};

// Reads are clamped to what is left: with size 4096 and 100 bytes left, 100 are read and the next
// call returns 0 (end).
int rangeRead(BIO* bio, char* out, int size) {
  auto* range = static_cast<Range*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  if (size <= 0 || range->left == 0) return 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, range->left));
  const std::size_t got = std::fread(out, 1, want, range->file);
  range->left -= got;
  // A file that shrank under us ends early; the digest then cannot match.
  return got ? static_cast<int>(got) : -1;
}

// A flush is reported as done; every other control request gets 0.
long rangeCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

// Marks the BIO as initialised; its Range is attached later through BIO_set_data.
int rangeCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

// Takes the first subject entry with that NID, as UTF-8; gives empty when it is absent or cannot
// be converted.
std::string nameEntry(X509* cert, int nid) {
  X509_NAME* name = X509_get_subject_name(cert);
  const int index = name ? X509_NAME_get_index_by_NID(name, nid, -1) : -1;
  if (index < 0) return {};
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
  if (length < 0) return {};
  std::string out(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return out;
}

// Expiry and not-yet-valid both become kCertExpired, and self-signed cases become kUntrustedRoot.
// Every other verify error becomes kCertChaining.
std::uint32_t chainStatus(int error) {
  switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return trust::kCertExpired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return trust::kUntrustedRoot;
    default:
      return trust::kCertChaining;
  }
}

// The signer must chain to a root of the trust store and be meant for signing code. Every
// purpose check but code signing is left out: the store's default would demand e-mail use.
std::uint32_t checkSigner(X509* signer, STACK_OF(X509)* carried, const std::string& trustStoreFile) {
  // An empty trust store path is refused without loading anything. The carried certificates only
  // serve as intermediates that are not trusted themselves.
  StorePtr store(X509_STORE_new());
  if (!store || trustStoreFile.empty() || X509_STORE_load_file(store.get(), trustStoreFile.c_str()) != 1)
    return trust::kSubjectNotTrusted;
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), signer, carried) != 1)
    return trust::kSubjectNotTrusted;
  if (X509_verify_cert(ctx.get()) != 1) return chainStatus(X509_STORE_CTX_get_error(ctx.get()));
  // A signer without any extended key usage extension gets kWrongUsage as well.
  const bool codeSigning = (X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) &&
                           (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN);
  return codeSigning ? 0 : trust::kWrongUsage;
}

// The signature over the content, made by the certificate the message carries.
bool digestMatches(CMS_ContentInfo* cms, std::FILE* file, std::uint64_t contentSize) {
  // range is declared before content, so it outlives the BIO that points at it.
  // CMS_NO_SIGNER_CERT_VERIFY leaves the chain to checkSigner.
  BioMethodPtr method(BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "signed content"));
  if (!method || !BIO_meth_set_read(method.get(), rangeRead) ||
      !BIO_meth_set_ctrl(method.get(), rangeCtrl) || !BIO_meth_set_create(method.get(), rangeCreate))
    return false;
  Range range{file, contentSize};
  BioPtr content(BIO_new(method.get()));
  if (!content || fseeko(file, 0, SEEK_SET) != 0) return false;
  BIO_set_data(content.get(), &range);
  // Requiring left to reach 0 means every content byte went through the digest.
  return CMS_verify(cms, nullptr, nullptr, content.get(), nullptr,
                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1 && range.left == 0;
}

SignatureVerdict verifyOpenFile(std::FILE* file, std::uint64_t fileSize, const std::string& trustStoreFile) {
  std::string tail;
  const auto tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, AppendedSignature::kTrailerSize));
  if (!readAt(file, fileSize - tailSize, tail, tailSize))
    return failed(trust::kNoSignature, trust::kOpenFailed);
  const auto layout = AppendedSignature::parse(tail, fileSize);
  if (layout.kind() == AppendedSignature::Kind::Absent) return unsigned_();
  if (layout.kind() == AppendedSignature::Kind::Malformed) return undecodable();

  // The signature starts right after the content, at offset contentSize.
  std::string der;
  if (!readAt(file, layout.contentSize(), der, layout.signatureSize()))
    return failed(trust::kNoSignature, trust::kOpenFailed);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
  // The whole blob must be the one signed-data message, detached, with exactly one signer.
  if (!cms || p != reinterpret_cast<const unsigned char*>(der.data() + der.size()) ||
      OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || !CMS_is_detached(cms.get()))
    return undecodable();
  auto* infos = CMS_get0_SignerInfos(cms.get());
  if (!infos || sk_CMS_SignerInfo_num(infos) != 1) return undecodable();

  if (!digestMatches(cms.get(), file, layout.contentSize())) return failed(trust::kBadDigest);
  // Only the stack is freed here; the certificate stays owned by cms and is used while cms lives.
  STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
  X509* signer = signers && sk_X509_num(signers) == 1 ? sk_X509_value(signers, 0) : nullptr;
  sk_X509_free(signers);
  if (!signer) return undecodable();
  CertStackPtr carried(CMS_get1_certs(cms.get()));
  if (const std::uint32_t status = checkSigner(signer, carried.get(), trustStoreFile)) return failed(status);

  SignatureVerdict ok;
  ok.status = trust::kOk;
  ok.lastError = 0;
  ok.signerCommonName = nameEntry(signer, NID_commonName);
  ok.signerOrganization = nameEntry(signer, NID_organizationName);
  return ok;
}

}  // namespace

SignatureVerdict verifyEmbeddedSignature(const std::string& path, const std::string& trustStoreFile) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  // Only regular files are examined, and st_size fixes the length that is checked.
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
    return failed(trust::kNoSignature, trust::kOpenFailed);
  SignatureVerdict verdict = verifyOpenFile(file.get(), static_cast<std::uint64_t>(info.st_size), trustStoreFile);
  // OpenSSL keeps its reasons per thread; none of them outlives this answer.
  ERR_clear_error();
  return verdict;
}

}  // namespace platform
