/*
 * Answers configuration lookups from a fixed map of labels. The initializer-list constructor lets
 * a test write labels in braces, and text() gives nullopt only for an absent key; a present key
 * with an empty value gives "".
 */
#pragma once
#include <map>
#include <string>
#include <utility>

#include "src/CConfigure/IConfigSource.h"

// Configuration labels given directly by a test.
class MapConfigSource : public IConfigSource {
public:
  MapConfigSource(std::initializer_list<std::pair<const std::string, std::string>> labels)
      : labels_(labels) {}
  explicit MapConfigSource(std::map<std::string, std::string> labels) : labels_(std::move(labels)) {}
  std::optional<std::string> text(std::string_view key) const override {
    auto it = labels_.find(std::string(key));
    if (it == labels_.end()) return std::nullopt;
    return it->second;
  }

private:
  std::map<std::string, std::string> labels_;
};
