#include "RawCommandLine.h"

namespace demo {
namespace {

// The inverse of a Windows C runtime's splitting: blanks and quotes make a quoted argument,
// backslashes are doubled only before a quote and at the end.
void appendQuoted(std::string& out, const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    out += arg;
    return;
  }
  out += '"';
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  out += '"';
}

}  // namespace

std::string commandLineFromArguments(const std::vector<std::string>& args) {
  if (args.size() == 1 && !args[0].empty() && args[0][0] == ' ') return args[0];
  std::string out;
  for (const auto& arg : args) {
    out += ' ';
    appendQuoted(out, arg);
  }
  return out;
}

}  // namespace demo
