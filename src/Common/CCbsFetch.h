#pragma once
// One content-service request as the privacy and banner threads make it: up to three GETs,
// then the reply's verdict in the log.
#include <string>

#include "src/Common/CCbsReply.h"

class CCbsFetch {
public:
  // Up to 3 attempts, 100 ms apart, until one returns a body; logs each attempt under
  // attemptWord. True when the last attempt succeeded with a non-empty body.
  static bool Get(const std::string& url, const char* attemptWord, std::string& body);

  // Logs the parse (parseWord) and a refusal (failWord, with the body); true when the reply's
  // entries may be used.
  template <typename Entry>
  static bool Usable(const CbsReply<Entry>& reply, const std::string& body, const char* parseWord,
                     const char* failWord) {
    return Usable(reply.state, reply.error, reply.rejected, body, parseWord, failWord);
  }

private:
  static bool Usable(CbsReplyState state, const std::string& error,
                     const std::vector<std::string>& rejected, const std::string& body,
                     const char* parseWord, const char* failWord);
};
