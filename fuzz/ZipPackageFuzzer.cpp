// Any bytes as the package: open, look up and read every entry.
#include <cstdint>
#include <string>

#include "src/Package/ZipPackage.h"

// Size parity chooses the second argument to open, so the corpus exercises both of its values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pkg = ZipPackage::open({data, size}, size % 2 == 0);
  if (!pkg) return 0;
  for (std::uint32_t i = 0; i < pkg->entryCount(); ++i) {
    auto info = pkg->find(pkg->entryName(i), true);
    if (!info) continue;
    std::string buf(info->size, '\0');
    pkg->read(info->index, buf.data(), buf.size());
    // A second read into a buffer half the entry's size exercises a destination shorter than the
    // entry.
    std::string small(info->size / 2, '\0');
    pkg->read(info->index, small.data(), small.size());
  }
  // A fixed name is looked up whether or not the archive holds it.
  pkg->readEntry("configure/configure.xml");
  return 0;
}
