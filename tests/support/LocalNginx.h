#pragma once
// nginx on loopback with a generated configuration in a temporary folder, serving one folder
// over HTTP and over HTTPS with a certificate of a test authority made for the run.
#include <string>

#include "platform/ChildProcess.h"
#include "tests/support/TempDir.h"

class LocalNginx {
public:
  // extraServer: directives added to both server blocks (limit_rate and the like).
  explicit LocalNginx(const std::string& root, const std::string& extraServer = "");
  ~LocalNginx();
  bool ok() const { return ok_; }
  std::string httpUrl(const std::string& name) const;
  std::string httpsUrl(const std::string& name) const;
  // The authority that signed the server's certificate (for "localhost" and 127.0.0.1).
  std::string caFile() const { return dir_.file("ca.pem"); }
  static bool available();

private:
  bool makeCertificates();
  TempDir dir_;
  platform::ChildProcess process_;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  bool ok_ = false;
};
