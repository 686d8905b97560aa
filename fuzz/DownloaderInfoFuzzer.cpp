// Any bytes as the update service's downloader-info reply: the element search, the parse into
// a record that already holds values, and a second parse over the result.
#include <cstdint>
#include <string_view>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/DownloaderInfoXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  CConfigure c;
  c.Software_name = "Orvanta Screen Recorder";
  c.Process_name = "OrvantaScreenRecorder.exe";
  c.keepDownloaderElement(reply, true);
  c.parseDownloadInfoXml();
  c.parseDownloadInfoXml();
  // The element rules on any XML, also one that is not a <Downloader> element.
  DownloaderInfoXml::applyTo(reply, c);
  return 0;
}
