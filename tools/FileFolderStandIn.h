#pragma once
// Static files of one folder under "/files/<name>", as the package and picture hosts serve
// them: GET and HEAD, a single byte range answered with 206 and Content-Range, an unsatisfiable
// one with 416, several ranges with the whole file (a server may ignore Range). Names that could
// leave the folder are not found.
#include <httplib.h>

#include <string>

class FileFolderStandIn {
public:
  FileFolderStandIn(httplib::Server& server, std::string folder);

  // Size of a served file, or -1 when the name is not served.
  long long sizeOf(const std::string& name) const;
  std::string pathOf(const std::string& name) const;
  bool enabled() const { return !folder_.empty(); }

private:
  void serve(const httplib::Request& req, httplib::Response& res) const;

  std::string folder_;
};
