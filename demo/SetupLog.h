#pragma once
// A small text log (UTF-8). The whole file is rewritten through a temporary name after each
// line, so a reader never sees half a line, even of a package that never ends.
#include <string>

namespace demo {

class SetupLog {
public:
  // An empty path logs nothing. With `append`, lines follow what the file already holds.
  SetupLog(std::string path, bool append);

  void line(const std::string& text);
  bool enabled() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

private:
  std::string path_;
  std::string text_;
};

}  // namespace demo
