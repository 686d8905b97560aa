/*
 * Gives tests one way to publish files over loopback HTTP. On Windows it attaches to a server
 * started elsewhere and writes into that server's folder; otherwise it starts an in-process server
 * on a fresh temporary folder. put() writes files and remembers their names, url() builds their
 * addresses, and requests()/rangedRequests() read counters from the server's stats page.
 */
#include "TestFileServer.h"

#include <cstdlib>

#include "platform/Files.h"
#include "src/CLibcurlTool.h"
#ifndef _WIN32
#include "tools/fault_server/FaultServer.h"
#else
// Never made in this build: the server runs in its own native process.
class FaultServer {};
#endif

TestFileServer::TestFileServer() {
#ifdef _WIN32
  const char* dir = std::getenv("INSTALLER_FAULT_SERVER_DIR");
  // Without the variable port_ stays 0 and ok() is false.
  if (!dir) return;
  folder_ = std::string("Z:") + dir;
  auto port = platform::readFile(folder_ + "/port.txt", 64);
  if (port) port_ = std::atoi(port->c_str());
#else
  dir_ = std::make_unique<TempDir>();
  folder_ = dir_->path();
  if (!dir_->write(".default", "")) return;
  server_ = std::make_unique<FaultServer>(dir_->file(".default"));
  if (server_->start()) port_ = server_->port();
#endif
}

TestFileServer::~TestFileServer() {
  // The server is stopped before files are removed. Only files written through put() are removed,
  // so a shared Windows folder keeps the fixture's own files.
  server_.reset();
  for (const auto& name : written_) platform::removeFile(folder_ + "/" + name);
}

bool TestFileServer::put(const std::string& name, const std::string& data) {
  written_.push_back(name);
  return platform::writeFileAtomic(folder_ + "/" + name, data);
}

std::string TestFileServer::url(const std::string& name, const std::string& query) const {
  // The query is appended after '?' only when it is not empty; url("a.bin", "x=1") gives
  // ".../a.bin?x=1".
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + name +
         (query.empty() ? "" : "?" + query);
}

int TestFileServer::stat(const char* key) const {
  CLibcurlTool curl;
  std::string out;
  if (curl.httpGet(url("__stats"), out, false) != CURLE_OK) return -1;
  auto at = out.find(key);
  // Returns -1 when the stats page cannot be fetched or lacks the key; otherwise it returns the
  // number just after the key, so a body holding "ranged=2" gives 2 for "ranged=".
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::string(key).size());
}

int TestFileServer::requests() const { return stat("requests="); }
int TestFileServer::rangedRequests() const { return stat("ranged="); }
