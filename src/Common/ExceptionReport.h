#pragma once
// Bodies of the exception reports the install worker posts to "/api/exception/send" when a
// download ends in too many redirects or a verification fails. The receiving side parses these
// forms; the values are the downloader id, where the configuration came from, the last
// configuration query URL and the chosen download URL.
#include <string>

class ExceptionReport {
public:
  enum class Kind { TooManyRedirects, Md5AndSignature, Md5, Signature };

  // The service caps a report at 2047 bytes; the URLs are percent-encoded so that a "&" or "="
  // in them cannot add fields of its own.
  static constexpr std::size_t kMaxBody = 2047;

  static std::string body(Kind kind, int downloaderId, int loadSource, const std::string& queryUrl,
                          const std::string& adviceUrl);
  // The kind a verification outcome reports; only meaningful when one of them failed.
  static Kind forVerification(bool md5Ok, bool signatureOk);
};
