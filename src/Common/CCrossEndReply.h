#pragma once
// The update service's answer to a cross-end check: "status" (200 means valid) and "data", the
// sub-programs of a toolkit product. Only the text up to the last "}" is read. A reply of the
// wrong shape counts as unparsable; a sub-program whose names could leave its folder or change
// its command line is left out and noted in `rejected`.
#include <string>
#include <vector>

struct CrossEndEntry {
  int pid = 0;
  int parent_pid = 0;
  std::string download;       // http(s) URL whose last part is a bare file name
  std::string file_size;
  std::string file_md5;
  std::string launch_name;    // a bare file name
  std::string install_dir;    // a relative folder
  std::string country_limit;  // country codes in which it is not offered
};

struct CrossEndReply {
  bool parsed = false;
  std::string error;  // the parser's or the shape check's error text
  long long status = 0;
  std::vector<CrossEndEntry> entries;
  std::size_t dataCount = 0;  // entries in the reply, those left out included
  std::vector<std::string> rejected;
};

class CCrossEndReply {
public:
  static CrossEndReply Parse(const std::string& body);
};
