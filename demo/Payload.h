#pragma once
// The product executable that a package carries inside its own image, and the filler that
// gives every package the size of a real one (the installer refuses a package under 1 MiB).
#include <cstddef>
#include <string_view>

namespace demo {

std::string_view payload();
std::size_t fillerSize();

}  // namespace demo
