#pragma once
// Where configuration keys are looked up: the text of the hidden label named after the key.
// Today the labels come straight from configure/configure.xml; the main window's control tree
// can serve the same interface.
#include <optional>
#include <string>
#include <string_view>

class IConfigSource {
public:
  virtual ~IConfigSource() = default;
  // The text of the label named `key` (case-sensitive), or nothing when there is none.
  virtual std::optional<std::string> text(std::string_view key) const = 0;
};
