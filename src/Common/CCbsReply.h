#pragma once
// The content service's replies: the privacy links and the banner list. The entries are the
// elements of a top-level array; an optional "code" must be 200. A reply of the wrong shape
// counts as unparsable; an entry with an unusable value is left out (or the value dropped) and
// noted in `rejected` for the log.
#include <string>
#include <vector>

enum class CbsReplyState {
  Parsed,      // entries are valid (possibly none)
  Unparsable,  // not JSON, or JSON of the wrong shape
  Refused,     // the text names "code" and it is not 200
};

struct CbsLinkUrl {
  std::string field;  // "p" privacy, "tc" terms
  std::string url;    // empty, or an http(s) URL
};

struct CbsLinkEntry {
  std::string langCode;  // one of the installer's language codes
  std::vector<CbsLinkUrl> urls;
};

struct CbsBannerEntry {
  std::string banner_url;  // empty, or an http(s) URL of a picture with extension
  std::string extension;   // the picture's extension, from the allow-list
  std::string jump_url;    // empty, or an http(s) URL
  std::string prompt;
  int sort = 0;            // 1 to kMaxSort
};

template <typename Entry>
struct CbsReply {
  CbsReplyState state = CbsReplyState::Unparsable;
  std::string error;                  // the parser's or the shape check's error text
  std::vector<Entry> entries;
  std::vector<std::string> rejected;  // one note per value left out
};

class CCbsReply {
public:
  // The highest slide number the installer accepts for a banner.
  static constexpr int kMaxSort = 99;

  static CbsReply<CbsLinkEntry> ParsePrivacy(const std::string& body);
  static CbsReply<CbsBannerEntry> ParseBanners(const std::string& body);
};
