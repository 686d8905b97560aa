#pragma once
// How often downloads of this product failed on a CDN, kept in the machine's registry under the
// product's uninstall key. The count n is stored as the one character with code 48 + n and no
// terminating zero, the form other programs of the product read.
#include <cstdint>
#include <string>

class CCdnFailureCounter {
public:
  static constexpr const char* kValueName = "RequestTooMuchTimes";
  static constexpr std::int64_t kForbidThreshold = 4;

  explicit CCdnFailureCounter(std::string softwareName);

  // "SoftWare\Microsoft\Windows\CurrentVersion\Uninstall\" + the product name.
  std::string KeyPath() const;
  // The stored count read as a decimal number; 0 when the key or the value is missing.
  std::int64_t Count() const;
  // The count is 4 or more.
  bool IsForbidCDN() const;
  // Stores the next count: 1 when missing or below 1, else one more. A count whose character
  // would not be a single UTF-16 unit starts again at 1. False when it cannot be written.
  bool Increment() const;

private:
  std::string softwareName_;
};
