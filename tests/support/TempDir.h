#pragma once
#include <string>

#include "platform/Files.h"

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
  TempDir() : path_(platform::makeTempFolder("installer-test-").value_or("")) {}
  ~TempDir() {
    if (!path_.empty()) platform::removeTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return platform::joinPath(path_, name); }
  bool write(const std::string& name, const std::string& text) const {
    return platform::writeFileAtomic(file(name), text);
  }

private:
  std::string path_;
};
