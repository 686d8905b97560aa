/*
 * Serves the files of one folder through a single "/files/<name>" route, registered only when a
 * folder is given. sizeOf checks the name and requires a regular file. serve then resolves a
 * single Range header against that size before it hands the response to a provider that streams
 * the file in chunks.
 */
#include "FileFolderStandIn.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool isServedName(const std::string& name) {
  // Rejects empty names, either separator, any "..", even inside a name like "a..b", and embedded
  // NULs.
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

struct ByteRange {
  long long first;
  long long last;  // inclusive
};

// One "first-last", "first-" or "-suffix" range against the size; nothing when unsatisfiable.
std::optional<ByteRange> resolve(std::pair<ssize_t, ssize_t> range, long long size) {
  // With size 1000: (0,499) gives 0-499, (900,-1) gives 900-999, (-1,200) gives 800-999, (-1,5000)
  // gives 0-999, and (1000,-1) or (5,3) gives nothing.
  const long long a = range.first, b = range.second;
  if (size <= 0) return std::nullopt;
  if (a < 0) {  // suffix: the last b bytes
    if (b <= 0) return std::nullopt;
    return ByteRange{size - std::min(b, size), size - 1};
  }
  if (a >= size || (b >= 0 && b < a)) return std::nullopt;
  return ByteRange{a, b < 0 ? size - 1 : std::min(b, size - 1)};
}

}  // namespace

FileFolderStandIn::FileFolderStandIn(httplib::Server& server, std::string folder)
    : folder_(std::move(folder)) {
  if (!enabled()) return;
  server.Get("/files/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
    serve(req, res);
  });
}

std::string FileFolderStandIn::pathOf(const std::string& name) const {
  return folder_ + "/" + name;
}

long long FileFolderStandIn::sizeOf(const std::string& name) const {
  struct stat st {};
  // Missing files, directories and other non-regular entries all report -1, which serve answers
  // with 404.
  if (!enabled() || !isServedName(name) || ::stat(pathOf(name).c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    return -1;
  }
  return static_cast<long long>(st.st_size);
}

void FileFolderStandIn::serve(const httplib::Request& req, httplib::Response& res) const {
  const std::string name = req.matches[1];
  const long long size = sizeOf(name);
  if (size < 0) {
    res.status = 404;
    return;
  }
  // The server library cuts the body to req.ranges itself and trusts them blindly (a range past
  // the end would read past the content); the ranges it is given are therefore resolved here.
  auto& ranges = const_cast<httplib::Request&>(req).ranges;
  res.set_header("Accept-Ranges", "bytes");
  if (ranges.size() == 1) {
    const auto range = resolve(ranges.front(), size);
    if (!range) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      return;
    }
    // The resolved inclusive bounds are written back, so the library's own cut stays inside the
    // file.
    ranges.front() = {static_cast<ssize_t>(range->first), static_cast<ssize_t>(range->last)};
  } else {
    // Zero ranges also land here; clearing them and setting 200 sends the whole file.
    ranges.clear();
    res.status = 200;
  }
  // The shared pointer keeps the stream alive for as long as the provider lambda is kept.
  auto file = std::make_shared<std::ifstream>(pathOf(name), std::ios::binary);
  res.set_content_provider(
      static_cast<size_t>(size), "application/octet-stream",
      [file](size_t offset, size_t length, httplib::DataSink& sink) {
        // Each call reads at most 64 KiB. clear resets the end-of-file flags left by an earlier
        // read so the seek works, and a read of zero bytes ends the stream by returning false.
        std::vector<char> chunk(std::min<size_t>(length, 64 * 1024));
        file->clear();
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<size_t>(file->gcount());
        if (got == 0) return false;
        return sink.write(chunk.data(), got);
      });
}
