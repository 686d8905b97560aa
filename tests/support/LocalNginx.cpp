#include "LocalNginx.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "src/CLibcurlTool.h"
#include "tools/fault_server/FaultServer.h"

namespace {

const char* kNginx = "/usr/sbin/nginx";

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A port the system hands out now; nginx takes it right after (a clash makes start fail, and
// the caller tries again).
int freePort(const std::string& anyFile) {
  FaultServer probe(anyFile);
  if (!probe.start()) return 0;
  int port = probe.port();
  probe.stop();
  return port;
}

}  // namespace

bool LocalNginx::available() { return platform::fileExists(kNginx); }

bool LocalNginx::makeCertificates() {
  std::string d = dir_.path();
  std::string q = " >/dev/null 2>&1";
  return run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestAuthority -keyout " +
             d + "/ca.key -out " + d + "/ca.pem" + q) &&
         run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + d +
             "/server.key -out " + d + "/server.csr" + q) &&
         dir_.write("ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\n") &&
         run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
             "/ca.key -CAcreateserial -days 2 -extfile " + d + "/ext.cnf -out " + d +
             "/server.pem" + q);
}

LocalNginx::LocalNginx(const std::string& root, const std::string& extraServer) {
  if (!available() || !makeCertificates()) return;
  for (int attempt = 0; attempt < 5 && !ok_; ++attempt) {
    httpPort_ = freePort(dir_.file("ca.pem"));
    httpsPort_ = freePort(dir_.file("ca.pem"));
    std::string d = dir_.path();
    std::string conf =
        "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + d + "/nginx.pid;\n" +
        "error_log " + d + "/error.log;\nevents { worker_connections 256; }\nhttp {\n" +
        "  access_log off;\n  client_body_temp_path " + d + "/body;\n  proxy_temp_path " + d +
        "/proxy;\n  fastcgi_temp_path " + d + "/fcgi;\n  uwsgi_temp_path " + d +
        "/uwsgi;\n  scgi_temp_path " + d + "/scgi;\n  sendfile on;\n" +
        "  server {\n    listen 127.0.0.1:" + std::to_string(httpPort_) + " sndbuf=64k;\n" +
        "    root " + root + ";\n" + extraServer + "\n  }\n" +
        "  server {\n    listen 127.0.0.1:" + std::to_string(httpsPort_) + " ssl;\n" +
        "    ssl_certificate " + d + "/server.pem;\n    ssl_certificate_key " + d +
        "/server.key;\n    root " + root + ";\n" + extraServer + "\n  }\n}\n";
    dir_.write("nginx.conf", conf);
    if (!process_.start(kNginx, {"-p", d, "-c", d + "/nginx.conf"})) return;
    // Ready when it answers; a start that failed (port taken) has ended by then.
    for (int i = 0; i < 100 && !ok_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!process_.running()) break;
      CLibcurlTool curl;
      std::string out;
      long code = 0;
      ok_ = curl.httpHead("http://127.0.0.1:" + std::to_string(httpPort_) + "/", out, code) ==
            CURLE_OK;
    }
    if (!ok_) process_.kill();
  }
}

LocalNginx::~LocalNginx() {
  if (process_.running()) process_.kill();
}

std::string LocalNginx::httpUrl(const std::string& name) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + "/" + name;
}

std::string LocalNginx::httpsUrl(const std::string& name) const {
  return "https://localhost:" + std::to_string(httpsPort_) + "/" + name;
}
