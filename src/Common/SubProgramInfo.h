#pragma once
// One sub-program of a toolkit product, as the cross-end check lists it and the install worker
// downloads, verifies, installs and launches it.
#include <string>

struct SubProgramInfo {
  int id = 0;                // the sub-program's product id, used in events
  bool downloaded = false;   // set by the worker when its download succeeded
  std::string fileSize;      // decimal byte count as the service sent it
  std::string fileMd5;
  std::string launchName;    // the executable to start, a bare file name
  std::string installDir;    // relative folder under the install folder
};
