#include <string>

#include "../EntryPoint.h"

int main(int argc, char** argv) {
  // The Windows command line arrives as one text; rebuild it from the arguments.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return installerMain(nullptr, commandLine);
}
