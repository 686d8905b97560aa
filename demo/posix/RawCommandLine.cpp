/*
 * Starts at argv[1], so the program name never reaches commandLineFromArguments.
 */
#include "../RawCommandLine.h"

namespace demo {

std::string rawCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return commandLineFromArguments(args);
}

}  // namespace demo
