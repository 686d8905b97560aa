#pragma once
// The fault-injecting file server as the engine tests see it. Linux: a server in this process
// serving a temporary folder. Windows (under Wine): the native server that the test fixture
// started, serving the folder named by INSTALLER_FAULT_SERVER_DIR, where the test drops its
// files. Either way a file put here is served as http://127.0.0.1:<port>/<name>.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

class FaultServer;

class TestFileServer {
public:
  TestFileServer();
  ~TestFileServer();
  TestFileServer(const TestFileServer&) = delete;
  TestFileServer& operator=(const TestFileServer&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  bool put(const std::string& name, const std::string& data);
  std::string url(const std::string& name, const std::string& query = "") const;
  // Requests the server has read so far (all, and those with a Range header).
  int requests() const;
  int rangedRequests() const;

private:
  int stat(const char* key) const;

  std::string folder_;
  int port_ = 0;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<FaultServer> server_;
  std::vector<std::string> written_;
};
