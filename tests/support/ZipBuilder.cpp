/*
 * Assembles a zip archive in one pass. Each item gets a local file header followed by its name and
 * payload, then each gets a central-directory record pointing back at its header, and an end
 * record locates the directory. BuiltZip keeps the offsets of all three record kinds so tests can
 * overwrite single fields with put16 and put32. All multi-byte fields are little-endian.
 */
#include "ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Compresses at level 9 to raw deflate (negative window bits, so no zlib header or trailer), the
// form zip entries store. deflateBound sizes the buffer so one Z_FINISH call can finish the
// stream, and the string is then cut to total_out.
std::string deflateRaw(const std::string& data) {
  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

void add16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void add32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  add16(b, static_cast<std::uint16_t>(v));
  add16(b, static_cast<std::uint16_t>(v >> 16));
}
void addText(std::vector<std::uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

}  // namespace

void BuiltZip::put16(std::size_t at, std::uint16_t v) {
  // at() throws std::out_of_range for an offset past the end instead of writing beyond the
  // archive.
  bytes.at(at) = static_cast<std::uint8_t>(v);
  bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void BuiltZip::put32(std::size_t at, std::uint32_t v) {
  put16(at, static_cast<std::uint16_t>(v));
  put16(at + 2, static_cast<std::uint16_t>(v >> 16));
}

ZipBuilder& ZipBuilder::add(std::string name, std::string data, Method method) {
  items_.push_back({std::move(name), std::move(data), method});
  return *this;
}

ZipBuilder& ZipBuilder::folder(std::string name) { return add(std::move(name), "", Method::Stored); }

BuiltZip ZipBuilder::build() const {
  BuiltZip z;
  struct Meta {
    std::uint32_t crc, csize, usize;
    std::uint16_t method;
  };
  std::vector<Meta> metas;
  for (const auto& it : items_) {
    const bool deflated = it.method == Method::Deflated;
    std::string payload = deflated ? deflateRaw(it.data) : it.data;
    // The CRC covers the uncompressed data, as zip requires; method 8 marks deflate and 0 marks
    // stored. Sizes and offsets go into 32-bit fields and counts into 16-bit ones, with no zip64
    // records.
    Meta m{static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(it.data.data()),
                                            static_cast<uInt>(it.data.size()))),
           static_cast<std::uint32_t>(payload.size()), static_cast<std::uint32_t>(it.data.size()),
           static_cast<std::uint16_t>(deflated ? 8 : 0)};
    metas.push_back(m);
    z.localHeaders.push_back(z.bytes.size());
    add32(z.bytes, 0x04034b50);
    // Version needed to extract 20, then general-purpose flags 0.
    add16(z.bytes, 20);
    add16(z.bytes, 0);
    add16(z.bytes, m.method);
    add32(z.bytes, 0);  // time and date
    add32(z.bytes, m.crc);
    add32(z.bytes, m.csize);
    add32(z.bytes, m.usize);
    add16(z.bytes, static_cast<std::uint16_t>(it.name.size()));
    add16(z.bytes, 0);
    addText(z.bytes, it.name);
    addText(z.bytes, payload);
  }
  // Worked size: one stored item "a" holding "xy" takes 30+1+2 = 33 bytes, so the directory starts
  // at 33, its 46+1 byte record ends at 80, and the 22-byte end record brings the total to 102
  // bytes.
  const std::size_t dirStart = z.bytes.size();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& m = metas[i];
    z.directoryRecords.push_back(z.bytes.size());
    add32(z.bytes, 0x02014b50);
    // Version made by and version needed are both 20, then flags 0.
    add16(z.bytes, 20);
    add16(z.bytes, 20);
    add16(z.bytes, 0);
    add16(z.bytes, m.method);
    add32(z.bytes, 0);
    add32(z.bytes, m.crc);
    add32(z.bytes, m.csize);
    add32(z.bytes, m.usize);
    add16(z.bytes, static_cast<std::uint16_t>(items_[i].name.size()));
    // Extra and comment lengths, disk number start and internal attributes are zero, followed by
    // 32-bit external attributes of zero.
    add16(z.bytes, 0);
    add16(z.bytes, 0);
    add16(z.bytes, 0);
    add16(z.bytes, 0);
    add32(z.bytes, 0);
    add32(z.bytes, static_cast<std::uint32_t>(z.localHeaders[i]));
    addText(z.bytes, items_[i].name);
  }
  z.endRecord = z.bytes.size();
  // Disk numbers 0 and 0, then the entry count on this disk and in total, the directory size, its
  // start offset and an empty comment.
  add32(z.bytes, 0x06054b50);
  add16(z.bytes, 0);
  add16(z.bytes, 0);
  add16(z.bytes, static_cast<std::uint16_t>(items_.size()));
  add16(z.bytes, static_cast<std::uint16_t>(items_.size()));
  add32(z.bytes, static_cast<std::uint32_t>(z.endRecord - dirStart));
  add32(z.bytes, static_cast<std::uint32_t>(dirStart));
  add16(z.bytes, 0);
  return z;
}
