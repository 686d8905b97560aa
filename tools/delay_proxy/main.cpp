// A delaying forwarder on loopback for benchmarks and manual tests: the path of a distant
// server on one machine. Prints "PORT <n>" (and writes it to --port-file), then forwards until
// it is killed, or until it was idle or running for the given number of seconds.
//   delay_proxy --target PORT --delay-ms ONE_WAY [--window BYTES] [--drop-after BYTES
//               [--drop-count N]] [--port-file FILE] [--idle-seconds S] [--max-seconds S]
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "DelayProxy.h"

namespace {

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  int target = 0;
  long delayMs = 0, dropCount = 0;
  long long window = 0, dropAfter = -1;
  double idleSeconds = 600, maxSeconds = 3600;
  std::string portFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--target") target = std::atoi(value);
    else if (key == "--delay-ms") delayMs = std::atol(value);
    else if (key == "--window") window = std::atoll(value);
    else if (key == "--drop-after") dropAfter = std::atoll(value);
    else if (key == "--drop-count") dropCount = std::atol(value);
    else if (key == "--port-file") portFile = value;
    else if (key == "--idle-seconds") idleSeconds = std::atof(value);
    else if (key == "--max-seconds") maxSeconds = std::atof(value);
  }
  if (target <= 0 || delayMs < 0) {
    std::fprintf(stderr,
                 "usage: delay_proxy --target PORT --delay-ms ONE_WAY [--window BYTES] "
                 "[--drop-after BYTES [--drop-count N]] [--port-file FILE] [--idle-seconds S] "
                 "[--max-seconds S]\n");
    return 2;
  }
  // Blocked before any thread starts, so that every thread inherits the mask.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  DelayProxy proxy(target, std::chrono::milliseconds(delayMs));
  if (window > 0) proxy.setWindow(static_cast<std::size_t>(window));
  if (dropAfter >= 0) proxy.dropAfter(dropAfter, static_cast<int>(dropCount));
  if (!proxy.start()) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  std::cout << "PORT " << proxy.port() << std::endl;
  if (!portFile.empty()) {
    std::string tmp = portFile + ".tmp";
    std::ofstream(tmp) << proxy.port() << "\n";
    std::rename(tmp.c_str(), portFile.c_str());
  }
  std::int64_t started = nowMs();
  timespec tick{0, 200 * 1000 * 1000};
  for (;;) {
    int sig = sigtimedwait(&set, nullptr, &tick);
    if (sig > 0) break;
    std::int64_t now = nowMs();
    if (now - started > static_cast<std::int64_t>(maxSeconds * 1000)) break;
    if (proxy.openConnections() == 0 &&
        now - proxy.lastActivityMs() > static_cast<std::int64_t>(idleSeconds * 1000))
      break;
  }
  proxy.stop();
  return 0;
}
