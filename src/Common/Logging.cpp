/*
 * Replaces the default logger's configuration with one that writes every level to both standard
 * output and the given file. Calling it again sends later lines to the new file.
 */
#include "Logging.h"

#include <easylogging++.h>

void setupLogging(const std::string& logFilePath) {
  el::Configurations conf;
  conf.setToDefault();
  conf.setGlobally(el::ConfigurationType::Format, "%datetime--[Thread](%thread) %msg");
  conf.setGlobally(el::ConfigurationType::Enabled, "true");
  conf.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
  conf.setGlobally(el::ConfigurationType::ToFile, "true");
  conf.setGlobally(el::ConfigurationType::Filename, logFilePath);
  el::Loggers::reconfigureLogger("default", conf);
}
