// Any bytes as bm_downloader.cfg: the INI reader and the loopback check of [Hosts] values.
#include <cstdint>
#include <string_view>

#include "platform/posix/IniFile.h"
#include "src/FuntionImpl/LoopbackUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto ini = platform::IniFile::parse(text);
  ini.intValue("Settings", "AutoRun", 0);
  if (auto url = ini.value("Hosts", "update")) isLoopbackUrl(*url);
  isLoopbackUrl(text);
  return 0;
}
