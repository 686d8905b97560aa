#pragma once
// The update service's downloader record: one <Downloader> element whose children carry the
// product fields of the configuration record.
//
//   <Downloader><Software_version>2.1.0</Software_version><Md5>...</Md5>...</Downloader>
#include <optional>
#include <string>
#include <string_view>

class CConfigure;

namespace DownloaderInfoXml {

// Longest text accepted for a field; a longer one is refused, not cut.
inline constexpr std::size_t kMaxTextBytes = 4096;
// Longest product name, in UTF-16 code units.
inline constexpr std::size_t kMaxNameUnits = 259;

// The reply's text from the first "<Downloader>" through the first "</Downloader>" after it;
// nothing when either is missing.
std::optional<std::string> extractElement(std::string_view reply);

// Sets the record's fields from the element's children, in document order. Integer children
// that are empty or not numbers, and text children that fail their field's rule, leave the
// field as it was (the refusal is logged). False when the text is not XML or has no root; then
// nothing was set. The caller holds the record's product lock.
bool applyTo(std::string_view xml, CConfigure& record);

}  // namespace DownloaderInfoXml
