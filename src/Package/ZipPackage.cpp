/*
 * Reads a zip archive held in memory. open either borrows the bytes or keeps its own copy, and
 * parse locates the end record and walks the central directory into entries_. checkEntry checks
 * each entry's claimed sizes and local header and records where its data starts. find gives a
 * readable entry's index and size, and read copies or inflates that entry into the caller's buffer
 * and checks its CRC-32. readEntry combines find and read into a single string.
 */
#include "ZipPackage.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/AsciiCase.h"

namespace {

constexpr std::uint32_t kEndOfDirectorySig = 0x06054b50;
constexpr std::uint32_t kDirectoryEntrySig = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Deflate cannot expand data by more than about 1032:1; a directory that claims more lies.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// No entry of an installer package comes near this; a larger claim is not believed.
constexpr std::uint32_t kMaxEntryBytes = 256u << 20;

// Zip fields are little-endian.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? platform::equalsNoCase(a, b) : a == b;
}

}  // namespace

std::unique_ptr<ZipPackage> ZipPackage::open(std::span<const std::uint8_t> bytes, bool copy) {
  if (bytes.empty()) return nullptr;
  try {
    std::unique_ptr<ZipPackage> pkg(new ZipPackage());
    if (copy) {
      pkg->copy_.assign(bytes.begin(), bytes.end());
      // bytes_ views copy_'s storage, so copy_ must not be resized after this.
      pkg->bytes_ = pkg->copy_;
    } else {
      pkg->bytes_ = bytes;
    }
    if (!pkg->parse()) return nullptr;
    return pkg;
  } catch (const std::bad_alloc&) {
    return nullptr;  // no package rather than an abort
  }
}

bool ZipPackage::parse() {
  const std::size_t n = bytes_.size();
  if (n < kEndOfDirectorySize) return false;
  // The end record is the last thing in the archive, followed only by a comment of < 64 KiB.
  std::size_t lowest = n >= kEndOfDirectorySize + 0xFFFF ? n - kEndOfDirectorySize - 0xFFFF : 0;
  std::size_t eocd = SIZE_MAX;
  // Scans backwards from n - 22, so the signature nearest the end wins; the "pos-- > lowest" form
  // stops at lowest 0 without wrapping.
  for (std::size_t pos = n - kEndOfDirectorySize + 1; pos-- > lowest;) {
    if (le32(&bytes_[pos]) == kEndOfDirectorySig) {
      eocd = pos;
      break;
    }
  }
  if (eocd == SIZE_MAX) return false;
  const std::uint8_t* end = &bytes_[eocd];
  // The end record's fields are read at offsets 10, 12 and 16: the entry count, the directory size
  // and the directory offset.
  const std::uint16_t total = le16(end + 10);
  const std::uint32_t dirSize = le32(end + 12);
  const std::uint32_t dirOffset = le32(end + 16);
  // The sum is done in 64 bits so it cannot wrap; the directory must end at or before the end
  // record.
  if (static_cast<std::uint64_t>(dirOffset) + dirSize > eocd) return false;

  std::size_t pos = dirOffset;
  const std::size_t dirEnd = static_cast<std::size_t>(dirOffset) + dirSize;
  entries_.reserve(std::min<std::size_t>(total, dirSize / kDirectoryEntrySize));
  // The walk stops at the first malformed record, keeping the entries read so far, and parse still
  // succeeds.
  for (std::uint32_t i = 0; i < total; ++i) {
    if (pos + kDirectoryEntrySize > dirEnd) break;
    const std::uint8_t* rec = &bytes_[pos];
    if (le32(rec) != kDirectoryEntrySig) break;
    const std::size_t nameLen = le16(rec + 28);
    // Each record is 46 fixed bytes plus its name, extra and comment lengths.
    const std::size_t recLen = kDirectoryEntrySize + nameLen + le16(rec + 30) + le16(rec + 32);
    if (pos + recLen > dirEnd) break;
    Entry e;
    e.name.assign(reinterpret_cast<const char*>(rec + kDirectoryEntrySize), nameLen);
    e.method = le16(rec + 10);
    e.compressedSize = le32(rec + 20);
    e.size = le32(rec + 24);
    e.crc = le32(rec + 16);
    // Bit 0 of the flags marks an encrypted entry. Such entries stay in the list as unreadable, so
    // find refuses their name.
    const bool encrypted = (le16(rec + 8) & 1) != 0;
    e.readable = !encrypted && checkEntry(e, le32(rec + 42));
    entries_.push_back(std::move(e));
    pos += recLen;
  }
  return true;
}

bool ZipPackage::checkEntry(Entry& e, std::uint32_t localHeaderOffset) const {
  if (e.size > kMaxEntryBytes) return false;
  if (e.method == kStored && e.compressedSize != e.size) return false;
  // The product is computed in 64 bits; for example, 100 compressed bytes allow at most 103,264
  // bytes of output.
  if (e.method == kDeflated && e.size > e.compressedSize * kMaxDeflateRatio + 64) return false;
  if (e.method != kStored && e.method != kDeflated) return false;
  const std::uint64_t header = localHeaderOffset;
  if (header + kLocalHeaderSize > bytes_.size()) return false;
  const std::uint8_t* lh = &bytes_[header];
  if (le32(lh) != kLocalHeaderSig) return false;
  // The data starts after the local header's own name and extra lengths, read at offsets 26 and
  // 28, which can differ from the directory's.
  const std::uint64_t data = header + kLocalHeaderSize + le16(lh + 26) + le16(lh + 28);
  if (data + e.compressedSize > bytes_.size()) return false;
  e.dataOffset = static_cast<std::size_t>(data);
  return true;
}

std::optional<PackageEntryInfo> ZipPackage::find(std::string_view name, bool ignoreCase) const {
  // A name longer than kMaxNameBytes is refused without scanning.
  if (name.size() > kMaxNameBytes) return std::nullopt;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The first matching entry in directory order wins, even when it is unreadable.
    if (sameName(entries_[i].name, name, ignoreCase)) {
      // An entry whose records lie is as good as missing: callers size buffers from it.
      if (!entries_[i].readable) return std::nullopt;
      return PackageEntryInfo{static_cast<std::uint32_t>(i), entries_[i].size};
    }
  }
  return std::nullopt;
}

PackageReadResult ZipPackage::read(std::uint32_t index, void* buffer,
                                   std::size_t bufferSize) const {
  // Indexes are meant to come from find, but any index is checked here.
  if (index >= entries_.size()) return PackageReadResult::Error;
  const Entry& e = entries_[index];
  if (!e.readable) return PackageReadResult::Error;
  PackageReadResult result = readChecked(e, buffer, bufferSize);
  if (result != PackageReadResult::Ok) return result;
  // The whole entry is in the buffer: it must be the data that was stored.
  const auto* out = static_cast<const Bytef*>(buffer);
  // The CRC is checked only on an Ok result, when all e.size bytes are in the buffer; a BufferFull
  // result is returned unchecked.
  return crc32_z(crc32_z(0, nullptr, 0), out, e.size) == e.crc ? PackageReadResult::Ok
                                                               : PackageReadResult::Error;
}

PackageReadResult ZipPackage::readChecked(const Entry& e, void* buffer,
                                          std::size_t bufferSize) const {
  if (e.method == kDeflated) return inflateEntry(e, buffer, bufferSize);
  const std::size_t n = std::min<std::size_t>(bufferSize, e.size);
  if (n > 0) std::memcpy(buffer, &bytes_[e.dataOffset], n);
  // A stored entry copies as much as fits and reports BufferFull when the buffer is smaller than
  // the entry.
  return bufferSize < e.size ? PackageReadResult::BufferFull : PackageReadResult::Ok;
}

PackageReadResult ZipPackage::inflateEntry(const Entry& e, void* buffer,
                                           std::size_t bufferSize) const {
  z_stream zs{};
  // Negative window bits select raw deflate with no zlib header, which is how zip stores its data.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return PackageReadResult::Error;
  zs.next_in = const_cast<Bytef*>(&bytes_[e.dataOffset]);
  zs.avail_in = e.compressedSize;
  // Never more than the declared size into the buffer, so that a size that lies shows below.
  const std::size_t wanted = std::min<std::size_t>(bufferSize, e.size);
  zs.next_out = static_cast<Bytef*>(buffer);
  // avail_out is a uInt, so it is capped; the 256 MiB entry limit already keeps the value below
  // the cap.
  zs.avail_out = static_cast<uInt>(std::min<std::size_t>(wanted, UINT_MAX));
  int rc = Z_OK;
  while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
  // When output stops at exactly the declared size, one more inflate shows the truth: the stream
  // ending gives Ok, and any further output makes produced exceed the size, which gives Error.
  if (rc != Z_STREAM_END && zs.avail_out == 0 && zs.total_out == e.size) {
    // All the declared bytes are out; the stream must end here without another byte.
    Bytef probe[64];
    zs.next_out = probe;
    zs.avail_out = sizeof probe;
    rc = inflate(&zs, Z_NO_FLUSH);
  }
  const std::size_t produced = zs.total_out;
  inflateEnd(&zs);
  if (rc == Z_STREAM_END) {
    return produced == e.size ? PackageReadResult::Ok : PackageReadResult::Error;
  }
  // A buffer smaller than the entry, filled completely without an error, means the caller should
  // retry with more room.
  if (bufferSize < e.size && (rc == Z_OK || rc == Z_BUF_ERROR) && produced == bufferSize) {
    return PackageReadResult::BufferFull;
  }
  return PackageReadResult::Error;
}

std::optional<std::string> ZipPackage::readEntry(std::string_view name) const {
  // Lookup here ignores letter case.
  auto info = find(name, true);
  if (!info) return std::nullopt;
  try {
    // The buffer is sized from the declared size, which checkEntry has already capped at 256 MiB.
    std::string data(info->size, '\0');
    if (read(info->index, data.data(), data.size()) != PackageReadResult::Ok) return std::nullopt;
    return data;
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // as good as missing, never an abort
  }
}
