/*
 * Makes a content-service GET with retries, and turns a parsed reply's state into a yes or no plus
 * log lines. The banner and privacy fetchers call Get first, then Usable on the parsed result.
 */
#include "src/Common/CCbsFetch.h"

// The HTTP library first: on Windows its socket header must come before the system header
// that the logging library includes.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include <chrono>
#include <thread>


bool CCbsFetch::Get(const std::string& url, const char* attemptWord, std::string& body) {
  CLibcurlTool tool;
  CURLcode result = CURLE_FAILED_INIT;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The body is cleared on each attempt, so text from a failed try never reaches the next one.
    body.clear();
    result = tool.httpGet(url, body, false);
    LOG(INFO) << attemptWord << attempt << ", " << result << ", " << url.size() << ", "
              << body.size();
    if (result == CURLE_OK && !body.empty()) break;
    // There is no pause after the third attempt, so a complete failure costs two 100 ms waits.
    if (attempt < 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return result == CURLE_OK && !body.empty();
}

bool CCbsFetch::Usable(CbsReplyState state, const std::string& error,
                       const std::vector<std::string>& rejected, const std::string& body,
                       const char* parseWord, const char* failWord) {
  LOG(INFO) << parseWord << (state == CbsReplyState::Unparsable ? "0" : "1") << ", "
            << error.size();
  if (state == CbsReplyState::Refused) LOG(INFO) << failWord << body;
  // Only Parsed passes. The rejected notes are logged only for a reply that passes.
  if (state != CbsReplyState::Parsed) return false;
  for (const std::string& note : rejected) LOG(INFO) << " Get Cbs skip: " << note;
  return true;
}
