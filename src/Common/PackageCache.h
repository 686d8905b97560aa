#pragma once
// The record of the last verified package beside it ("<package>.db": version, "###", MD5).
// Before a download the worker keeps an earlier package and its task file only when that record
// names the same version and one of the expected MD5s; anything else is removed, and the record
// is consumed either way.
#include <string>

class PackageCache {
public:
  enum class Outcome { NoRecord, Kept, Removed };

  // packagePath: the package; its task file is packagePath + ".xml", the record + ".db".
  static Outcome check(const std::string& packagePath, const std::string& version,
                       const std::string& md5, const std::string& md5Extra);

  // The record's first line split at the first "###"; both empty without a "###".
  static void splitRecord(const std::string& firstLine, std::string& version, std::string& md5);
};
