// The parts of Files.h that are the same on every target.
#include "Files.h"

namespace platform {

std::string fileNameOf(std::string_view path) {
  auto pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace platform
