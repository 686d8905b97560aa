// Local stand-ins of the telemetry services, on loopback only: the GA4 collection endpoint, the
// analytics collector and its test collector, the service-base text file, the user-log
// services, the IP-geolocation endpoints and the ticket service; with them the update service
// (UpdateServiceStandIn.h), the content service (ContentServiceStandIn.h) and the files of one
// folder (FileFolderStandIn.h). Every request is recorded; tests and demos read the record and
// switch failure modes over the same loopback port.
//
//   telemetry_standin [--port N] [--port-file FILE] [--max-seconds S] [--files DIR]
//                     [--product NAME] [--version V] [--name N] [--process P]
//                     [--subprograms FILE.json]
//   telemetry_standin --shutdown --port-file FILE
//
// Control endpoints: GET /_recorded (JSON array of the requests, each with its decoded query
// parameters), POST /_reset, POST
// /_mode?<name>=<value> (ga4_status, collector_status, softwarelog, queryuser, csv, country:
// the "countryCode" of "/json/", geo=no_country|not_json), POST /_shutdown.
#include <httplib.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ContentServiceStandIn.h"
#include "FileFolderStandIn.h"
#include "UpdateServiceStandIn.h"
#include "src/CConfigure/CDeployment.h"

namespace {

// A route that also matches the absolute form of the request target, which is what a client
// sends when the stand-in is its HTTP proxy ("proxy.txt").
std::string route(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == '.') escaped += '\\';
    escaped += c;
  }
  return "(?:http://[^/]+)?" + escaped;
}

// The path without the scheme and host of an absolute target.
std::string plainPath(const std::string& path) {
  if (path.rfind("http://", 0) != 0) return path;
  const auto slash = path.find('/', 7);
  return slash == std::string::npos ? "/" : path.substr(slash);
}

class StandIn {
public:
  explicit StandIn(httplib::Server& server) : server_(server) { routes(); }
  void setBase(const std::string& base) {
    std::lock_guard lock(mutex_);
    base_ = base;
  }
  UpdateServiceStandIn::Hooks hooks() {
    return {[this](const std::string& name, const std::string& fallback) {
              return mode(name, fallback);
            },
            [this](const httplib::Request& req) { record(req); }};
  }

  std::string mode(const std::string& name, const std::string& fallback) {
    std::lock_guard lock(mutex_);
    auto it = modes_.find(name);
    return it == modes_.end() ? fallback : it->second;
  }
  int statusMode(const std::string& name, int fallback) {
    const std::string v = mode(name, "");
    return v.empty() ? fallback : std::atoi(v.c_str());
  }

  void record(const httplib::Request& req) {
    Json::Value r(Json::objectValue);
    r["method"] = req.method;
    r["path"] = plainPath(req.path);
    r["proxied"] = plainPath(req.path) != req.path;
    r["target"] = req.target;
    r["body"] = req.body;
    r["content_type"] = req.get_header_value("Content-Type");
    r["user_agent"] = req.get_header_value("User-Agent");
    // The query as the service reads it: each name with its decoded values.
    Json::Value params(Json::objectValue);
    for (const auto& [name, value] : req.params) params[name].append(value);
    r["params"] = params;
    std::lock_guard lock(mutex_);
    recorded_.append(r);
  }

private:
  // Names a city and an address that appear nowhere else, so tests can look for them in logs.
  std::string geoReply() {
    const std::string geo = mode("geo", "");
    if (geo == "not_json") return "<html>rate limited</html>";
    std::string reply = "{\"status\":\"success\",\"country\":\"Testland\",";
    if (geo != "no_country") reply += "\"countryCode\":\"" + mode("country", "DE") + "\",";
    return reply + "\"city\":\"Quillbrook\",\"query\":\"198.51.100.77\"}";
  }

  void routes() {
    auto answer = [this](int fallbackStatus, const char* statusName, std::string body) {
      return [=, this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = statusName ? statusMode(statusName, fallbackStatus) : fallbackStatus;
        res.set_content(body, "text/plain");
      };
    };
    server_.Post(route("/g/collect"), answer(204, "ga4_status", ""));
    server_.Post(route("/collect"), answer(200, "collector_status", "{\"code\":0}"));
    server_.Post(route("/collector"), answer(200, "collector_status", "{\"code\":0}"));
    server_.Post(route("/api/v1/ticket/feedback"), answer(200, nullptr, "{\"status\":200}"));
    for (const char* path : {"/AddUserLog", "/QueryTools", "/QueryDownloader", "/ReportLog"})
      server_.Get(route(path), answer(200, nullptr, "ok"));
    server_.Get(route("/downloads/service/softwarelog.txt"), [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      std::string base;
      {
        std::lock_guard lock(mutex_);
        base = base_;
      }
      res.set_content(mode("softwarelog", base), "text/plain");
    });
    server_.Get(route("/QueryUser"), [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = statusMode("queryuser_status", 200);
      res.set_content(mode("queryuser", ""), "text/plain");
    });
    server_.Get(route("/csv"), [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(mode("csv", "success,Germany,DE,BE,Berlin,Berlin,10115,52.52,13.405,"
                                  "Europe/Berlin,Example ISP,Example Org,AS64500,127.0.0.1\n"),
                      "text/csv");
    });
    server_.Get(route("/json/?"), [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(geoReply(), "application/json");
    });
    server_.Get(route("/_recorded"), [this](const httplib::Request&, httplib::Response& res) {
      Json::StreamWriterBuilder w;
      std::lock_guard lock(mutex_);
      res.set_content(Json::writeString(w, recorded_), "application/json");
    });
    server_.Post(route("/_reset"), [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      recorded_ = Json::Value(Json::arrayValue);
      modes_.clear();
      res.set_content("ok", "text/plain");
    });
    server_.Post(route("/_mode"), [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      for (const auto& [name, value] : req.params) modes_[name] = value;
      res.set_content("ok", "text/plain");
    });
    server_.Post(route("/_shutdown"), [this](const httplib::Request&, httplib::Response& res) {
      res.set_content("bye", "text/plain");
      server_.stop();
    });
  }

  httplib::Server& server_;
  std::mutex mutex_;
  std::string base_;
  std::map<std::string, std::string> modes_;
  Json::Value recorded_{Json::arrayValue};
};

std::string argValue(int argc, char** argv, const std::string& name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return {};
}

bool hasFlag(int argc, char** argv, const std::string& name) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] == name) return true;
  return false;
}

int shutdownRunning(const std::string& portFile) {
  std::ifstream in(portFile);
  int port = 0;
  if (!(in >> port) || port <= 0) return 1;
  httplib::Client client("127.0.0.1", port);
  auto res = client.Post("/_shutdown");
  std::remove(portFile.c_str());
  return res && res->status == 200 ? 0 : 1;
}

std::string fileText(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

UpdateServiceStandIn::Product productOf(int argc, char** argv) {
  UpdateServiceStandIn::Product p;
  p.file = argValue(argc, argv, "--product");
  for (auto [flag, field] : {std::pair{"--version", &p.version}, std::pair{"--name", &p.name},
                             std::pair{"--process", &p.process}}) {
    const std::string value = argValue(argc, argv, flag);
    if (!value.empty()) *field = value;
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string portFile = argValue(argc, argv, "--port-file");
  if (hasFlag(argc, argv, "--shutdown")) return shutdownRunning(portFile);

  httplib::Server server;
  StandIn standIn(server);
  FileFolderStandIn files(server, argValue(argc, argv, "--files"));
  UpdateServiceStandIn update(server, standIn.hooks(), files, productOf(argc, argv),
                              fileText(argValue(argc, argv, "--subprograms")));
  ContentServiceStandIn content(
      server, CDeployment::ofThisProcess().secret("content_salt"),
      [&standIn](const httplib::Request& req) { standIn.record(req); },
      [&standIn](const std::string& name, const std::string& fallback) {
        return standIn.mode(name, fallback);
      });
  const std::string portText = argValue(argc, argv, "--port");
  int port = portText.empty() ? 0 : std::atoi(portText.c_str());
  // Loopback only: nothing outside this machine can reach the stand-ins.
  if (port > 0) {
    if (!server.bind_to_port("127.0.0.1", port)) return 1;
  } else {
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
  }
  standIn.setBase("http://127.0.0.1:" + std::to_string(port));
  update.setBase("http://127.0.0.1:" + std::to_string(port));
  if (!portFile.empty()) {
    const std::string temp = portFile + ".tmp";
    { std::ofstream(temp) << port << "\n"; }
    std::rename(temp.c_str(), portFile.c_str());
  }
  std::cout << "telemetry stand-ins on http://127.0.0.1:" << port << std::endl;

  // A stand-in left behind by an interrupted run ends by itself.
  const std::string maxText = argValue(argc, argv, "--max-seconds");
  const int maxSeconds = maxText.empty() ? 0 : std::atoi(maxText.c_str());
  std::atomic<bool> stopped{false};
  std::thread watchdog;
  if (maxSeconds > 0)
    watchdog = std::thread([&] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
      while (!stopped && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      server.stop();
    });
  server.listen_after_bind();
  stopped = true;
  if (watchdog.joinable()) watchdog.join();
  return 0;
}
