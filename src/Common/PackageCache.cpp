/*
 * Reads the record file beside a package and compares its first line with the expected version and
 * MD5s. On a mismatch it deletes the package and its task file. It deletes the record in every
 * case where the record exists.
 */
#include "src/Common/PackageCache.h"

#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// Only the first line counts, at most 259 characters of it.
constexpr std::size_t kLineLimit = 259;
constexpr std::size_t kReadLimit = 1024 * 1024;

std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  return line;
}

}  // namespace

// Example: "1.2.3###abcd" gives version "1.2.3" and md5 "abcd". Only the first "###" splits, so
// "a###b###c" gives md5 "b###c".
void PackageCache::splitRecord(const std::string& line, std::string& version, std::string& md5) {
  const auto mark = line.find("###");
  if (mark == std::string::npos) {
    version.clear();
    md5.clear();
    return;
  }
  version = line.substr(0, mark);
  md5 = line.substr(mark + 3);
}

PackageCache::Outcome PackageCache::check(const std::string& packagePath,
                                          const std::string& version, const std::string& md5,
                                          const std::string& md5Extra) {
  const std::string recordPath = packagePath + ".db";
  if (!platform::fileExists(recordPath)) return Outcome::NoRecord;
  // A record too large to be one (or unreadable) holds no usable line: treat it as a mismatch.
  const std::string text = platform::readFile(recordPath, kReadLimit).value_or("");
  std::string recordVersion, recordMd5;
  splitRecord(firstLine(text), recordVersion, recordMd5);
  // Only the record's MD5 is lowered, so an expected MD5 that contains uppercase letters can never
  // match.
  const std::string lowered = platform::asciiLower(recordMd5);
  const bool keep = recordVersion == version && (lowered == md5 || lowered == md5Extra);
  if (!keep) {
    platform::removeFile(packagePath);
    platform::removeFile(packagePath + ".xml");
  }
  // The record is removed even when the package is kept, so a second check on the same package
  // returns NoRecord.
  platform::removeFile(recordPath);
  return keep ? Outcome::Kept : Outcome::Removed;
}
