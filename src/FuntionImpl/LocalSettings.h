#pragma once
// The tester's switch board: "bm_downloader.cfg" in the executable's folder. Read again on every
// question, so a change takes effect on the next one; no file means every switch is off.
#include <optional>
#include <string>

class LocalSettings {
public:
  static constexpr const char* kFileName = "bm_downloader.cfg";

  // The settings beside the running executable.
  LocalSettings();
  // The settings in another folder (tests).
  explicit LocalSettings(std::string folder);

  bool isTestEnv() const { return switchOn("TestEnv"); }
  bool isReplacePackage() const { return switchOn("ReplacePackage"); }
  bool isAutoRun() const { return switchOn("AutoRun"); }

  // The [Hosts] entry for a service role: a base URL that tests and demos put in place of the
  // deployment's. Only loopback URLs are returned, so a file dropped beside a downloaded
  // installer cannot send its requests elsewhere.
  std::optional<std::string> hostOverride(const std::string& role) const;

  // [Trust] CaFile: the roots that the Linux build's signature check trusts (PEM). Empty when
  // unset; Windows uses the machine's stores and never asks.
  std::string trustCaFile() const;

  const std::string& path() const { return path_; }

private:
  bool switchOn(const char* key) const;
  std::string path_;
};

namespace FuntionImpl {
bool IsTestEnv();
bool IsReplacePackage();
bool IsAutoRun();
}  // namespace FuntionImpl
