#pragma once
// An in-memory zip archive (stored and deflated entries, no encryption), read entry by entry.
// Every offset and size from the archive is checked against the bytes before it is used: an
// entry whose directory record lies is unreadable, never read outside the archive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PackageEntryInfo {
  std::uint32_t index = 0;  // position in the central directory
  std::uint32_t size = 0;   // uncompressed size in bytes
};

enum class PackageReadResult {
  Ok,          // the whole entry is in the buffer
  BufferFull,  // the buffer was filled completely before the entry ended
  Error,       // unreadable entry, corrupt data (checksum, a stream that ends early or runs
               // past the declared size), or an index out of range
};

class ZipPackage {
public:
  // Longest entry name, in bytes, that a lookup can match.
  static constexpr std::size_t kMaxNameBytes = 255;

  // Opens the bytes as a zip archive; nullptr when they are not one. With copy false the
  // bytes must outlive the package; with copy true the package keeps its own copy.
  static std::unique_ptr<ZipPackage> open(std::span<const std::uint8_t> bytes, bool copy);

  // The first entry in central-directory order whose name equals `name` (UTF-8, '/' separated).
  // ignoreCase folds ASCII letters only; every other byte compares exactly. When that entry is
  // unreadable (its records lie about sizes or offsets), the answer is "not found".
  std::optional<PackageEntryInfo> find(std::string_view name, bool ignoreCase) const;

  // Fills buffer with the uncompressed entry. A buffer of at least the entry's size gets Ok only
  // for an entry whose data ends exactly at that size and matches its CRC-32; a smaller buffer
  // gets BufferFull once it is full, unchecked (the rest of the entry is not read).
  PackageReadResult read(std::uint32_t index, void* buffer, std::size_t bufferSize) const;

  // The whole entry found by name (ignoring case), or nothing when it is missing or unreadable.
  std::optional<std::string> readEntry(std::string_view name) const;

  std::size_t entryCount() const { return entries_.size(); }
  const std::string& entryName(std::uint32_t index) const { return entries_.at(index).name; }

private:
  struct Entry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::size_t dataOffset = 0;
    bool readable = false;
  };

  ZipPackage() = default;
  bool parse();
  PackageReadResult readChecked(const Entry& entry, void* buffer, std::size_t bufferSize) const;
  bool checkEntry(Entry& entry, std::uint32_t localHeaderOffset) const;
  PackageReadResult inflateEntry(const Entry& entry, void* buffer, std::size_t bufferSize) const;

  std::vector<std::uint8_t> copy_;
  std::span<const std::uint8_t> bytes_;
  std::vector<Entry> entries_;
};
