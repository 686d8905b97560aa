#pragma once
// A file of pseudo-random bytes to serve in a test, with its MD5.
#include <cstdint>
#include <random>
#include <string>

#include "platform/Files.h"
#include "src/CMd5.h"

inline std::string randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::string data(size, '\0');
  for (auto& c : data) c = static_cast<char>(gen());
  return data;
}

inline std::string md5Of(const std::string& data) {
  CMd5 md5;
  md5.update(data.data(), data.size());
  return md5.hexDigest();
}

inline std::string md5OfFile(const std::string& path) {
  auto data = platform::readFile(path, static_cast<std::size_t>(-1) / 2);
  return data ? md5Of(*data) : std::string("unreadable");
}
