#pragma once
// Builds zip archives in memory for tests, and remembers where each record lies so that a test
// can damage one field on purpose.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BuiltZip {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> localHeaders;     // offset of each local file header
  std::vector<std::size_t> directoryRecords; // offset of each central-directory record
  std::size_t endRecord = 0;                 // offset of the end-of-central-directory record

  void put16(std::size_t at, std::uint16_t v);
  void put32(std::size_t at, std::uint32_t v);
};

class ZipBuilder {
public:
  enum class Method { Stored, Deflated };
  ZipBuilder& add(std::string name, std::string data, Method method = Method::Deflated);
  ZipBuilder& folder(std::string name);  // name ends in '/'
  BuiltZip build() const;

private:
  struct Item {
    std::string name;
    std::string data;
    Method method;
  };
  std::vector<Item> items_;
};
