#pragma once
// The sub-programs of a toolkit product: the cross-end check appends them while the install
// worker and the window read them, so whole entries go in under one lock and readers get copies.
#include <mutex>
#include <string>
#include <vector>

#include "src/Common/SubProgramInfo.h"

struct SubProgramEntry {
  SubProgramInfo info;
  std::string url;        // where its package is downloaded from
  std::string localPath;  // the package's path in the work folder
  std::string folder;     // its install folder name (install_dir)
};

class SubProgramList {
public:
  void append(SubProgramEntry entry);
  std::vector<SubProgramEntry> snapshot() const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The worker marks a sub-program whose download succeeded.
  void markDownloaded(std::size_t index, bool downloaded);
  void clear();

private:
  mutable std::mutex lock_;
  std::vector<SubProgramEntry> entries_;
};
