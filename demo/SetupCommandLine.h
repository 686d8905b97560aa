#pragma once
// The switches of a silent-install command line, read from the raw text the way setup programs
// of this kind read it: blanks separate tokens, a double quote turns blank-splitting off and on
// and is dropped, and a backslash is an ordinary character. The last rule is what keeps
// `/DIR="C:\Folder\"` meaning the folder C:\Folder: the backslash before the closing quote
// escapes nothing, so the switches that follow are still seen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

class SetupCommandLine {
public:
  static SetupCommandLine parse(std::string_view raw);

  bool verySilent = false;        // "/VERYSILENT" (or "/SILENT"): no wizard, no progress
  bool suppressStartPrompt = false;  // "/SP-"
  bool noRestart = false;         // "/NORESTART"
  std::optional<std::string> dir;      // "/DIR=", without trailing separators
  std::optional<std::string> lang;     // "/LANG="
  bool logRequested = false;           // "/LOG" or "/LOG="
  std::optional<std::string> logPath;  // "/LOG=" with a path
  std::optional<std::string> track;    // "/sptrack VALUE" or "/sptrack=VALUE"
  std::vector<std::string> ignoredSwitches;   // switches this package does not know
  std::vector<std::string> strayArguments;    // tokens that are no switch (a program name)

private:
  void take(const std::vector<std::string>& tokens, std::size_t& i);
};

// Blank-separated tokens of a raw command line; quotes group and are removed.
std::vector<std::string> splitSetupTokens(std::string_view raw);

// A folder value without the separators that a caller may leave at its end; a bare root
// ("C:\", "/") stays whole.
std::string trimFolder(std::string_view folder);

}  // namespace demo
