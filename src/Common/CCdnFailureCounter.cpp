/*
 * Reads and raises a failure count stored as text in the registry. storedValue parses the value
 * under the product's uninstall key as a decimal number. Increment writes the next count back as a
 * single character whose code is 48 plus the count. Count and IsForbidCDN only read the value.
 */
#include "CCdnFailureCounter.h"

#include <cstdlib>
#include <optional>

#include "platform/Registry.h"

namespace {

std::optional<std::int64_t> storedValue(const std::string& key) {
  auto text = platform::readRegistryText(platform::RegistryRoot::LocalMachine, key,
                                         CCdnFailureCounter::kValueName);
  if (!text) return std::nullopt;
  // Leading blanks, a sign, digits; anything else ends the number ("" and ":" give 0). Values
  // beyond the range saturate.
  return static_cast<std::int64_t>(std::strtoll(text->c_str(), nullptr, 10));
}

// UTF-8 of one code point of the Basic Multilingual Plane.
std::string utf8Of(std::uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The character of count n has the code 48 + n.
std::string textOfCount(std::int64_t count) {
  const std::int64_t code = 48 + count;
  // Accepts code points up to 0xFFFF outside the surrogate range. Anything else falls back to the
  // character for count 1; for example, next 0xFFF0 gives code 0x10020, so '1' is written.
  const bool oneUnit = code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF);
  return utf8Of(static_cast<std::uint32_t>(oneUnit ? code : 48 + 1));
}

}  // namespace

CCdnFailureCounter::CCdnFailureCounter(std::string softwareName)
    : softwareName_(std::move(softwareName)) {}

std::string CCdnFailureCounter::KeyPath() const {
  return "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + softwareName_;
}

std::int64_t CCdnFailureCounter::Count() const { return storedValue(KeyPath()).value_or(0); }

bool CCdnFailureCounter::IsForbidCDN() const { return Count() >= kForbidThreshold; }

bool CCdnFailureCounter::Increment() const {
  const auto value = storedValue(KeyPath());
  // The next count comes from the value as read back. After 9 the stored ':' reads as 0, which is
  // below 1, so the next write is 1 again.
  const std::int64_t next = !value || *value < 1 || *value >= 0xFFFF ? 1 : *value + 1;
  return platform::writeRegistryTextUnterminated(platform::RegistryRoot::LocalMachine, KeyPath(),
                                                 kValueName, textOfCount(next));
}
