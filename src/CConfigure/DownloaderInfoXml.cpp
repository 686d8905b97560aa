/*
 * Applies the update service's downloader element to a configuration record through two tables
 * that map child element names to record members. applyTo parses the text and hands each direct
 * child of the root to applyChild. applyChild tries the integer table, then Filesize as a 64-bit
 * number, then the text table, and ignores any name in none of them. A text value may first lose
 * its line breaks, and is then refused if it exceeds the byte limit or fails its rule, so a
 * refused field keeps its earlier value. extractElement cuts the element out of a larger reply
 * before it is parsed.
 */
#include "DownloaderInfoXml.h"

#include <easylogging++.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "src/CConfigure/CConfigure.h"
#include "src/FuntionImpl/RemoteName.h"

namespace {

enum class Rule { Plain, Version, Name, FileName };

struct TextField {
  const char* element;
  // Pointer to a std::string member of CConfigure, assigned through record.*field.
  std::string CConfigure::*field;
  Rule rule;
  bool dropLineBreaks;  // values that end up in a request or a path must be one line
};

// Each element name appears once, and applyChild stops at its first match.
constexpr TextField kTextFields[] = {
    {"Software_name", &CConfigure::Software_name, Rule::Name, false},
    {"Software_version", &CConfigure::Software_version, Rule::Version, false},
    {"Process_name", &CConfigure::Process_name, Rule::FileName, true},
    {"Install_url", &CConfigure::Install_url, Rule::Plain, false},
    {"Download_url", &CConfigure::Download_url, Rule::Plain, true},
    {"Banner_url", &CConfigure::Banner_url, Rule::Plain, false},
    {"Licensefile_url", &CConfigure::Licensefile_url, Rule::Plain, false},
    {"Md5", &CConfigure::Md5, Rule::Plain, false},
    {"Extra_download_url", &CConfigure::Extra_download_url, Rule::Plain, true},
    {"Cnet_download_url", &CConfigure::Cnet_download_url, Rule::Plain, false},
    {"Md5_extra", &CConfigure::Md5_extra, Rule::Plain, false},
};

struct IntField {
  const char* element;
  int CConfigure::*field;
};

constexpr IntField kIntFields[] = {
    {"Downloader_id", &CConfigure::Downloader_id},
    {"Software_id", &CConfigure::Software_id},
    {"Site_id", &CConfigure::Site_id},
    {"Downloader_type", &CConfigure::Downloader_type},
};

// Plain accepts anything and the other rules defer to the FuntionImpl checks. The final return
// covers a value outside the enumerators.
bool passes(Rule rule, const std::string& value) {
  switch (rule) {
    case Rule::Plain: return true;
    case Rule::Version: return FuntionImpl::IsSafeVersionText(value);
    case Rule::Name:
      return FuntionImpl::IsSafeProductName(value, DownloaderInfoXml::kMaxNameUnits);
    case Rule::FileName: return FuntionImpl::IsBareFileName(value);
  }
  return false;
}

void applyText(const tinyxml2::XMLElement& e, const TextField& f, CConfigure& record) {
  const char* text = e.GetText();
  // An element without text counts as an empty string, which is then checked like any other value.
  std::string value = text ? text : "";
  if (f.dropLineBreaks) {
    // Line breaks are removed before the size check, so the limit applies to the value that would
    // be stored.
    value.erase(std::remove_if(value.begin(), value.end(),
                               [](char c) { return c == '\r' || c == '\n'; }),
                value.end());
  }
  // Only the name and the size go to the log: the value is what was refused.
  if (value.size() > DownloaderInfoXml::kMaxTextBytes) {
    LOG(INFO) << " parseDownloadInfoXml: " << f.element << " refused, " << value.size()
              << " bytes";
    return;
  }
  if (!passes(f.rule, value)) {
    LOG(INFO) << " parseDownloadInfoXml: " << f.element << " refused, not a valid value";
    return;
  }
  record.*f.field = std::move(value);
}

void applyChild(const tinyxml2::XMLElement& e, CConfigure& record) {
  const char* name = e.Name();
  for (const auto& f : kIntFields) {
    int value = 0;
    if (std::strcmp(name, f.element) != 0) continue;
    // Empty or non-numeric text leaves the member unchanged, and the return still ends the search
    // for this element.
    if (e.QueryIntText(&value) == tinyxml2::XML_SUCCESS) record.*f.field = value;
    return;
  }
  if (std::strcmp(name, "Filesize") == 0) {
    std::int64_t value = 0;
    if (e.QueryInt64Text(&value) == tinyxml2::XML_SUCCESS) record.Filesize = value;
    return;
  }
  for (const auto& f : kTextFields) {
    if (std::strcmp(name, f.element) == 0) return applyText(e, f, record);
  }
}

}  // namespace

namespace DownloaderInfoXml {

std::optional<std::string> extractElement(std::string_view reply) {
  static constexpr std::string_view kOpen = "<Downloader>";
  static constexpr std::string_view kClose = "</Downloader>";
  const auto start = reply.find(kOpen);
  if (start == std::string_view::npos) return std::nullopt;
  // The close tag is searched only after the open tag, so
  // "x</Downloader><Downloader>a</Downloader>" gives "<Downloader>a</Downloader>".
  const auto end = reply.find(kClose, start + kOpen.size());
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(reply.substr(start, end + kClose.size() - start));
}

bool applyTo(std::string_view xml, CConfigure& record) {
  // Whitespace is preserved, so text values keep their leading and trailing spaces.
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) return false;
  // Only direct children are visited, in document order, so a later accepted value of a repeated
  // element overwrites an earlier one.
  for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) applyChild(*e, record);
  return true;
}

}  // namespace DownloaderInfoXml
