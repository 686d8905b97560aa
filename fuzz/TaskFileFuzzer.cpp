// The task file beside a download is outside input: another program or a damaged disk can
// leave anything there. Each input is "<size>\n<task file>": a resume loads that task file and
// checks it against a remote file of that size, as the next run of a download would. The size
// probe is answered by a small server in this process on loopback; the target is a local file
// of that size, as a partial download is.
#include <arpa/inet.h>
#include <easylogging++.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "src/CDownloadTaskManager.h"

namespace {

namespace fs = std::filesystem;

// Enough segments for every shape of plan; larger sizes only make longer plans.
constexpr std::int64_t kMaxSize = 64 * CDownloadTaskManager::kSegmentSize;

// Answers every request with the headers of a file of the current size, one connection at a
// time, and resets the connection so that closed ones do not pile up in TIME_WAIT.
class SizeServer {
public:
  SizeServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("size server");
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    std::thread([this] { serve(); }).detach();
  }
  void setSize(std::int64_t size) { size_ = size; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/package.exe"; }

private:
  void serve() {
    for (;;) {
      const int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size_.load()) +
                                "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n";
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      const linger reset{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      close(fd);
    }
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<std::int64_t> size_{1};
};

struct Workspace {
  fs::path folder = fs::temp_directory_path() / ("fuzz_task_file." + std::to_string(getpid()));
  fs::path target = folder / "package.exe";
  fs::path taskFile = folder / "package.exe.xml";
  SizeServer* server = new SizeServer;  // serves until the process ends
  Workspace() {
    fs::create_directories(folder);
    std::ofstream(target, std::ios::binary).flush();
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// The leading decimal digits, at least 1 byte: a remote without a size sends the loader into
// its probe retries instead of the check.
std::int64_t takeSize(std::string_view& input) {
  std::int64_t size = 0;
  std::size_t i = 0;
  for (; i < input.size() && i < 12 && input[i] >= '0' && input[i] <= '9'; ++i)
    size = size * 10 + (input[i] - '0');
  input.remove_prefix(i);
  if (!input.empty() && input.front() == '\n') input.remove_prefix(1);
  return size >= 1 && size <= kMaxSize ? size : 1 + size % kMaxSize;
}

void resumeFrom(std::int64_t size, std::string_view taskFile) {
  Workspace& w = workspace();
  std::error_code error;
  fs::resize_file(w.target, static_cast<std::uintmax_t>(size), error);
  w.server->setSize(size);
  std::ofstream(w.taskFile, std::ios::binary | std::ios::trunc)
      .write(taskFile.data(), static_cast<std::streamsize>(taskFile.size()));
  CDownloadTaskManager manager(w.server->url(), w.target.string(), w.taskFile.string());
  manager.loadDownloadTask(true, "");
  manager.downloadedBytes();
  manager.totalRequestTimes();
  manager.cdnSummary();
  manager.taskFileText();
  while (auto task = manager.getNextTask()) task->status = TASK_DONE;
  manager.allTasksDone();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
  // Every input depends on the probe getting the size; stop at once if it does not.
  Workspace& w = workspace();
  w.server->setSize(12345);
  CDownloadTaskManager probe(w.server->url(), "", "");
  CURLcode code = CURLE_OK;
  std::string cdnText;
  if (probe.getContentLength(code, cdnText) != 12345) {
    std::fprintf(stderr, "the size probe of %s does not answer (curl code %d)\n", w.server->url().c_str(), code);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::int64_t probed = takeSize(input);
  resumeFrom(probed, input);
  return 0;
}
