// Test helper: writes the arguments its C runtime gave it (argv[0] included), one JSON string
// per line, to the file named by the environment variable ARG_ECHO_FILE. An argument "--cwd"
// adds a line "cwd:<current folder>", "--fds" a line "fd:<target>" for every open descriptor
// above standard error (Linux). Then "--sleep" keeps it alive for ten minutes, and "--exit=N"
// makes N its exit code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#ifdef _WIN32
#include "platform/win32/WinText.h"
#endif

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string utf8(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Descriptors 3 and up, by what they point at; the listing's own descriptor points at the
// listed folder and is left out.
std::string openDescriptors() {
  namespace fs = std::filesystem;
  std::string lines;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
    std::string name = e.path().filename().string();
    if (name == "0" || name == "1" || name == "2") continue;
    std::string target = utf8(fs::read_symlink(e.path(), ec));
    if (ec || target.rfind("/proc/", 0) == 0) continue;
    lines += jsonString("fd:" + target) + "\n";
  }
  return lines;
}

int run(const std::vector<std::string>& args, const std::string& outFile) {
  std::string lines;
  for (const auto& a : args) lines += jsonString(a) + "\n";
  for (const auto& a : args) {
    if (a == "--cwd") lines += jsonString("cwd:" + utf8(std::filesystem::current_path())) + "\n";
    if (a == "--fds") lines += openDescriptors();
  }
  if (outFile.empty() || !platform::writeFileAtomic(outFile, lines)) return 100;
  int code = 0;
  for (const auto& a : args) {
    if (a == "--sleep") std::this_thread::sleep_for(std::chrono::minutes(10));
    if (a.rfind("--exit=", 0) == 0) code = std::atoi(a.c_str() + 7);
  }
  return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(platform::win32::narrow(argv[i]));
  const wchar_t* out = _wgetenv(L"ARG_ECHO_FILE");
  return run(args, out ? platform::win32::narrow(out) : std::string());
}
#else
int main(int argc, char** argv) {
  const char* out = std::getenv("ARG_ECHO_FILE");
  return run(std::vector<std::string>(argv, argv + argc), out ? out : "");
}
#endif
