#pragma once
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

// Sends the default logger to a fresh file for the life of the object.
class LogCapture {
public:
  LogCapture();
  // The message part of every line written so far (what follows "%datetime--[Thread](...) ").
  std::vector<std::string> messages() const;

private:
  TempDir dir_;
};
