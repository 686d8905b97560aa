#pragma once
#include <string>

// One queued event. A GA4 record carries category (text5), action (text2) and label (text4); a
// funnel record carries its serialized JSON in text1. Records travel by value.
struct UserLogRecord {
  int value1 = 0;
  int value2 = 0;
  std::string text1;
  std::string text2;
  std::string text3;
  std::string text4;
  std::string text5;
  int retryCount = 0;
};
