#pragma once
// The demo product's installer package: installs the product executable it carries into the
// folder of "/DIR=" without any user interface, logging each step to the "/LOG=" path. The
// fault variants stand for packages that misbehave in the ways the installer must survive.
#include <string>
#include <string_view>

#include "SetupCommandLine.h"
#include "SetupLog.h"

namespace demo {

enum class PackageFault {
  None,
  Hang,        // logs what it understood, then never ends and installs nothing
  SelfDelete,  // installs, then removes its own executable file
  ExitNow,     // ends at once with 0: no log, nothing installed
  NoProduct,   // makes the folder and logs, but leaves the product executable out
};

struct PackageIdentity {
  std::string productName;  // for the log
  std::string installName;  // the product executable's file name in the install folder
};

class PackageInstaller {
public:
  // Exit codes: 0 installed; 1 no install folder given; 2 the folder cannot be made; 3 the
  // product cannot be written.
  enum Result { kInstalled = 0, kNoFolder = 1, kFolderFailed = 2, kWriteFailed = 3 };

  PackageInstaller(PackageIdentity identity, PackageFault fault, std::string_view product);

  int run(const std::string& rawCommandLine);

private:
  static std::string logPathFor(const SetupCommandLine& command, const std::string& productName);
  void logUnderstood(SetupLog& log, const std::string& raw, const SetupCommandLine& command) const;
  int install(SetupLog& log, const std::string& folder) const;
  void removeSelf(SetupLog& log) const;
  [[noreturn]] static void waitForever(SetupLog& log);

  PackageIdentity identity_;
  PackageFault fault_;
  std::string_view product_;
};

}  // namespace demo
