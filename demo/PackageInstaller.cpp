/*
 * Runs one silent install from the raw command line. run parses the switches, opens a log at the
 * path logPathFor picks, and records what was understood. It then either stops for a fault or
 * calls install, which creates the /DIR= folder and writes the carried product bytes into it. The
 * fault chosen at construction decides where the path bends: ExitNow ends before any log, Hang
 * after the record of switches, NoProduct after the folder, and SelfDelete after a finished
 * install. Each return after the log is opened ends with an "Exit code" line.
 */
#include "PackageInstaller.h"

#include <chrono>
#include <thread>

#include "ProgramFile.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"

namespace demo {
namespace {

std::string yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

// product is a view, so the bytes it names must outlive the installer; the package passes its own
// embedded payload.
PackageInstaller::PackageInstaller(PackageIdentity identity, PackageFault fault,
                                   std::string_view product)
    : identity_(std::move(identity)), fault_(fault), product_(product) {}

int PackageInstaller::run(const std::string& rawCommandLine) {
  // This is checked before parsing, so this variant writes no log at all.
  if (fault_ == PackageFault::ExitNow) return kInstalled;
  SetupCommandLine command = SetupCommandLine::parse(rawCommandLine);
  // With false the log starts empty instead of following an earlier run's text; an empty path from
  // logPathFor turns the log off.
  SetupLog log(logPathFor(command, identity_.productName), false);
  logUnderstood(log, rawCommandLine, command);
  // This comes after logUnderstood, so the log shows the parsed switches before the wait that
  // never returns.
  if (fault_ == PackageFault::Hang) waitForever(log);
  if (!command.dir) {
    log.line("No /DIR= given: nothing installed");
    log.line("Exit code: 1");
    return kNoFolder;
  }
  int result = install(log, *command.dir);
  // Only a successful install removes the package's own file.
  if (result == kInstalled && fault_ == PackageFault::SelfDelete) removeSelf(log);
  log.line(result == kInstalled ? "Installation finished" : "Installation failed");
  log.line("Exit code: " + std::to_string(result));
  return result;
}

// "/LOG=path" names the log; a bare "/LOG" puts it in the temporary folder.
std::string PackageInstaller::logPathFor(const SetupCommandLine& command,
                                         const std::string& productName) {
  if (command.logPath) return *command.logPath;
  // With neither /LOG nor /LOG= and a path, the path is empty, which leaves the log off.
  if (!command.logRequested) return {};
  return platform::joinPath(platform::tempFolder(), productName + " Setup Log.txt");
}

void PackageInstaller::logUnderstood(SetupLog& log, const std::string& raw,
                                     const SetupCommandLine& command) const {
  log.line("Setup started: " + identity_.productName + " (demo package, process " +
           std::to_string(platform::currentProcessId()) + ")");
  // A blank is added only when the raw text lacks a leading one, so "Command line:" is always
  // followed by a blank.
  log.line("Command line:" + (raw.starts_with(' ') ? raw : " " + raw));
  log.line("Silent: " + std::string(command.verySilent ? "/VERYSILENT" : "no /VERYSILENT, "
                                                         "installing without a wizard anyway"));
  log.line("Start prompt suppressed (/SP-): " + yesNo(command.suppressStartPrompt));
  log.line("No restart (/NORESTART): " + yesNo(command.noRestart));
  log.line("Folder (/DIR=): " + command.dir.value_or("(none)"));
  log.line("Language (/LANG=): " + command.lang.value_or("(none)"));
  // This shows the resolved path, so a bare /LOG logs the temporary-folder file rather than
  // "(none)".
  log.line("Log (/LOG=): " + (log.enabled() ? log.path() : std::string("(none)")));
  log.line("Tracking (/sptrack): " + command.track.value_or("(none)"));
  for (const auto& s : command.ignoredSwitches) log.line("Ignored switch: " + s);
  for (const auto& a : command.strayArguments) log.line("Ignored argument: " + a);
}

int PackageInstaller::install(SetupLog& log, const std::string& folder) const {
  log.line("Creating folder: " + folder);
  if (!platform::createFolders(folder)) {
    log.line("Cannot create the folder");
    return kFolderFailed;
  }
  std::string target = platform::joinPath(folder, identity_.installName);
  if (fault_ == PackageFault::NoProduct) {
    log.line("Product executable left out: " + target);
    // Success is reported although the executable is missing, which is what this fault variant
    // stands for.
    return kInstalled;
  }
  log.line("Installing: " + target);
  // makeExecutable runs only after a successful write; either failing gives kWriteFailed.
  if (!platform::writeFileAtomic(target, product_) || !makeExecutable(target)) {
    log.line("Cannot write " + target);
    return kWriteFailed;
  }
  log.line("Installed: " + target + " (" + std::to_string(product_.size()) + " bytes)");
  return kInstalled;
}

void PackageInstaller::removeSelf(SetupLog& log) const {
  std::string self = platform::ownModulePath();
  std::string how;
  bool removed = removeRunningExecutable(self, how);
  log.line(std::string(removed ? "Removed own file: " : "Could not remove own file: ") + self +
           " (" + how + ")");
}

void PackageInstaller::waitForever(SetupLog& log) {
  log.line("Waiting without end");
  // Sleeps in one-hour steps without end; the process ends only when something outside ends it.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace demo
