#pragma once
// A TCP forwarder on loopback that behaves like a long network path: every byte reaches the
// other side a fixed one-way delay after it arrived, in both directions, while both sides keep
// streaming (a pipe, not a pause per chunk). A new connection costs one extra round trip, as a
// handshake does. It can also cut connections after a number of bytes towards the client.
// Linux only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DelayProxy {
public:
  // Forwards to 127.0.0.1:targetPort; each direction delays by oneWay.
  DelayProxy(int targetPort, std::chrono::milliseconds oneWay);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  // Bytes that may be on their way in one direction of a connection (the path's window);
  // reading from the sender pauses beyond it. Set before start.
  void setWindow(std::size_t bytes) { window_ = bytes; }
  // Cuts the first `connections` connections (every one for 0) that reach `bytes` bytes towards
  // the client, at that byte. Set before start.
  void dropAfter(std::int64_t bytes, int connections);

  // Listens on 127.0.0.1 at a port the system picks; false when that fails.
  bool start();
  void stop();
  int port() const { return port_; }
  int connections() const { return accepted_.load(); }
  int openConnections() const { return open_.load(); }
  // Milliseconds of the steady clock when a byte last moved or a connection last came.
  std::int64_t lastActivityMs() const { return lastActivity_.load(); }

private:
  struct Connection;
  void acceptLoop();
  void serve(int client);
  void pump(Connection& c, bool towardClient);
  void touch();

  int targetPort_;
  std::chrono::milliseconds delay_;
  std::size_t window_ = 4u << 20;
  std::int64_t dropBytes_ = -1;
  std::atomic<int> dropsLeft_{0};
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> open_{0};
  std::atomic<std::int64_t> lastActivity_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::vector<std::weak_ptr<Connection>> live_;
};
