// Serves one file on loopback with the faults of FaultServer.h, for tests that run in another
// process (the Windows build's tests under Wine). Prints "PORT <n>" and, with a second
// argument, writes the port number to that file; runs until it is killed.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "FaultServer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fault_server <file> [port-file]\n");
    return 2;
  }
  // Blocked before any thread starts, so that every thread inherits the mask.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  FaultServer server(argv[1]);
  if (!server.start()) {
    std::fprintf(stderr, "cannot serve %s\n", argv[1]);
    return 1;
  }
  std::cout << "PORT " << server.port() << std::endl;
  if (argc > 2) {
    std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream(tmp) << server.port() << "\n";
    std::rename(tmp.c_str(), argv[2]);
  }
  int sig = 0;
  sigwait(&set, &sig);
  server.stop();
  return 0;
}
