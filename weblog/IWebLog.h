#pragma once
// The web log client's interface, as the installer and outside callers of its exported functions
// see it. The order of the operations is part of that contract.
#include <string>

struct UserLogEntry {
  std::string user;
  int operation = 0;
  int product = 0;
  int language = 0;
  int result = 0;
  int site = 0;
  int version = 0;
};

struct FeedbackForm {
  std::string productId, userEmail, content, logId, version, subject;
};

class IWebLog {
public:
  virtual ~IWebLog() = default;
  // One user-log record to the user-log service; 0 on success.
  virtual int SendUserLog(const UserLogEntry& entry) = 0;
  // Machine and user identity; the out-parameters point at the object's own texts. Always 0.
  virtual int InitIdentity(const char** machineGuid, const char** userId) = 0;
  virtual int QueryTools(int languageId, int softwareId, std::string* reply) = 0;
  virtual int QueryDownloader(int languageId, int softwareId, int siteId, std::string* reply) = 0;
  virtual int ReportLog(const std::string& userId, int softwareId, const std::string& email,
                        const std::string& outIp, const std::string& content,
                        const std::string& uploadId) = 0;
  // 0 when the ticket service answered with status 200 in its reply.
  virtual int SubmitFeedback(const FeedbackForm& form) = 0;
  virtual int SendGACollect(const std::string& trackingId, const std::string& clientId,
                            const std::string& category, const std::string& action,
                            const std::string& label, const std::string& appName,
                            const std::string& appVersion) = 0;
  // Funnel JSON to the analytics collector: 0 on HTTP 200, the transfer error when the request
  // failed, else the HTTP status minus 200.
  virtual int SoftDataReport(const std::string& json) = 0;
  // One GA4 hit: 0 on HTTP 204, -1 other status, -2 empty fragment, -3 transfer failed.
  virtual int SendGA4Hit(const std::string& fragment) = 0;
};
