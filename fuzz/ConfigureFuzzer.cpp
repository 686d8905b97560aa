// Any bytes as configure/configure.xml: the identifier scan, the labels and both loads.
#include <cstdint>
#include <string_view>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "src/Common/StartupRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  downloaderIdText(text);
  PackageConfigSource labels(text);
  CConfigure c;
  c.loadUiConfig(labels);
  c.loadFromFile(labels);
  c.isForbidCountry("CN");
  CDeployment::fromXml(text).serviceUrl("update");
  return 0;
}
