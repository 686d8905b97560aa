#pragma once
// Lock files of the named locks (instance lock, write mutex). They live in a folder that only
// this user can write, so that another local user can neither hold them nor replace them.
#include <string>

namespace platform::posix {

class LockFile {
public:
  // Opens, creating it with mode 0600, the file `name` in lockFolder(). Returns the descriptor,
  // or -1 with the reason in `error`.
  static int open(const std::string& name, std::string& error);

  // $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may write; otherwise
  // tempFolder()/installer-<uid>, created with mode 0700 when missing. Empty (with the reason
  // in `error`) when the folder is a symbolic link, belongs to someone else or is writable by
  // others.
  static std::string folder(std::string& error);

private:
  // A descriptor of folder() (its path in `path`), or -1 with the reason in `error`.
  static int openFolder(std::string& path, std::string& error);
  // A descriptor of `path` when it is a real folder owned by this user without group or
  // other write permission; -1 with the reason otherwise.
  static int openPrivateFolder(const std::string& path, std::string& error);
};

}  // namespace platform::posix
