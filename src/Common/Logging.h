#pragma once
#include <string>

// Points the default logger at logFilePath and standard output, format
// "%datetime--[Thread](%thread) %msg". Called again when the log moves to the work folder.
void setupLogging(const std::string& logFilePath);
