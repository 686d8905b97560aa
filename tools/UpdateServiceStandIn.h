#pragma once
// Stand-ins of the update service, on the stand-in program's loopback server:
//
//   GET  /queryDownloader     a <Downloader> element for the demo product, between other text
//   GET  /download/checkCross the cross-end check: {"status", "msg", "data": [sub-programs]}
//   POST /api/exception/send  exception reports, recorded and answered with {"code":0}
//   POST /_release_queryDownloader  lets held downloader-info replies go
//
// The product comes from the command line (--product NAME names a file of the --files folder,
// whose size and MD5 are answered; --version, --name, --process) and can be changed through the
// stand-in's /_mode: product_url, product_extra_url, product_md5, product_size, product_version,
// product_name, product_process. Failure modes: downloader = none (no element), broken
// (malformed XML), unclosed (no closing tag), huge (fields of 1 MiB); downloader_status (HTTP
// status); downloader_hold = 1 (the reply waits for /_release_queryDownloader); cross = hostile
// (entries whose names leave their folders or break command lines); cross_data (the "data" array
// as JSON text); cross_status (the "status" member).
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

class FileFolderStandIn;

class UpdateServiceStandIn {
public:
  // What the stand-in program shares with each group of routes: its modes and its record.
  struct Hooks {
    std::function<std::string(const std::string& name, const std::string& fallback)> mode;
    std::function<void(const httplib::Request&)> record;
  };
  struct Product {
    std::string file;  // name in the files folder; "" for none
    std::string version = "1.0.0.0";
    std::string name = "Orvanta Screen Recorder";
    std::string process = "OrvantaScreenRecorder.exe";
  };

  UpdateServiceStandIn(httplib::Server& server, Hooks hooks, const FileFolderStandIn& files,
                       Product product, std::string subProgramsJson);
  void setBase(const std::string& base);

private:
  void routes(httplib::Server& server);
  void queryDownloader(const httplib::Request& req, httplib::Response& res);
  void checkCross(const httplib::Request& req, httplib::Response& res);
  // Waits for /_release_queryDownloader, at most 30 s so that no reply hangs a run.
  void holdIfAsked();
  std::string downloaderElement();
  std::string productMd5();
  std::string hostileEntries();

  Hooks hooks_;
  const FileFolderStandIn& files_;
  Product product_;
  std::string subProgramsJson_;
  std::mutex mutex_;
  std::condition_variable released_;
  unsigned long long releases_ = 0;
  std::string base_;
};
