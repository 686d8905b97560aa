#pragma once
// The smallest bytes the headless backend takes for a PNG of the given size: signature and
// header chunk only.
#include <string>

inline std::string tinyPng(int width, int height) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  return b + std::string(13, '\0');
}
