/*
 * Builds the form-encoded report body and picks the report kind from two verification results.
 * codeOf gives the exception code, appending the configuration source number for the verification
 * kinds. body joins the fields and cuts the text at kMaxBody.
 */
#include "src/Common/ExceptionReport.h"

#include <cstdio>

#include "weblog/UrlEncoding.h"

namespace {

std::string codeOf(ExceptionReport::Kind kind, int loadSource) {
  char code[64];
  switch (kind) {
    case ExceptionReport::Kind::TooManyRedirects:
      return "Url_Too_Many_Redirects";
    case ExceptionReport::Kind::Md5AndSignature:
      std::snprintf(code, sizeof code, "MD5_Hash_Check_Fail_Cfg%d", loadSource);
      break;
    case ExceptionReport::Kind::Md5:
      std::snprintf(code, sizeof code, "MD5_Check_Fail_Cfg%d", loadSource);
      break;
    case ExceptionReport::Kind::Signature:
      std::snprintf(code, sizeof code, "Hash_Check_Fail_Cfg%d", loadSource);
      break;
  }
  return code;
}

}  // namespace

std::string ExceptionReport::body(Kind kind, int downloaderId, int loadSource,
                                  const std::string& queryUrl, const std::string& adviceUrl) {
  std::string text = "pid=" + std::to_string(downloaderId) +
                     "&type=2&exception_code=" + codeOf(kind, loadSource) +
                     "&other=" + escapeFragmentValue(queryUrl) + "," +
                     escapeFragmentValue(adviceUrl);
  // Never end inside an escape the cut would leave half of.
  if (text.size() > kMaxBody) {
    text.resize(kMaxBody);
    const auto percent = text.rfind('%');
    // If a '%' sits within the last two characters after the cut, its escape is incomplete, so the
    // text is cut before the '%'. For example, a cut that leaves "...%2" drops the "%2".
    if (percent != std::string::npos && percent + 3 > text.size()) text.resize(percent);
  }
  return text;
}

// With both checks failed it gives the combined kind; otherwise it names whichever one failed.
ExceptionReport::Kind ExceptionReport::forVerification(bool md5Ok, bool signatureOk) {
  if (!md5Ok && !signatureOk) return Kind::Md5AndSignature;
  return md5Ok ? Kind::Signature : Kind::Md5;
}
