/*
 * Forwards loopback TCP connections to a target port, delaying each direction by a fixed amount.
 * start binds a system-chosen loopback port and runs acceptLoop, which starts one serve thread per
 * client. serve connects to the target and runs two pump loops, one of them on a helper thread.
 * Each pump queues chunks it reads with a due time and writes them once that time passes. A shared
 * Connection lets either pump, or stop, shut both sockets so the other pump ends too; touch
 * updates the activity time from any thread.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 64 * 1024;

// The steady clock's epoch is arbitrary, so these values are only compared with each other.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// Disabling Nagle lets delayed small writes leave at their due time, and non-blocking mode keeps
// recv and send in pump from stalling past poll.
void tune(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes read at one moment, released to the other side at `due`; an empty chunk with `eof`
// carries the sender's end of stream.
struct Chunk {
  Clock::time_point due;
  std::vector<char> data;
  // Bytes of data already sent; the chunk leaves the queue when this reaches data.size().
  std::size_t offset = 0;
  bool eof = false;
};

}  // namespace

struct DelayProxy::Connection {
  int client = -1;
  int server = -1;
  Clock::time_point accepted;
  // -1 means never cut.
  std::int64_t dropAt = -1;  // bytes toward the client after which the connection is cut
  std::atomic<bool> cut{false};
  // The descriptors close only when the last shared owner goes, after both pumps have returned.
  ~Connection() {
    if (client >= 0) ::close(client);
    if (server >= 0) ::close(server);
  }
  // shutdown rather than close wakes the other pump's poll while its descriptor numbers stay
  // valid.
  void cutNow() {
    cut = true;
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
  }
};

DelayProxy::DelayProxy(int targetPort, std::chrono::milliseconds oneWay)
    : targetPort_(targetPort), delay_(oneWay) {}

DelayProxy::~DelayProxy() { stop(); }

void DelayProxy::dropAfter(std::int64_t bytes, int connections) {
  dropBytes_ = bytes;
  // A count of 0 or less becomes -1, which pump treats as unlimited cuts: for -1 the decrement
  // loop never runs and left != 0 still cuts.
  dropsLeft_ = connections > 0 ? connections : -1;
}

void DelayProxy::touch() { lastActivity_ = nowMs(); }

bool DelayProxy::start() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  if (::listen(listenFd_, 64) != 0) return false;
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  // With port 0 in the bind, the kernel's choice is read back here.
  port_ = ntohs(addr.sin_port);
  touch();
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void DelayProxy::stop() {
  // exchange lets only the first call proceed, whether it comes explicitly or from the destructor.
  if (stopping_.exchange(true)) return;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cutting every live connection makes their pumps exit, so the joins below finish; expired
    // weak pointers are skipped.
    for (auto& weak : live_)
      if (auto c = weak.lock()) c->cutNow();
    // The threads are joined outside the lock because serve takes mutex_.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

void DelayProxy::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms timeout lets the loop notice stopping_.
    if (::poll(&p, 1, 100) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    touch();
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under mutex_, so no serve thread is added after stop has swapped threads_ out.
    if (stopping_) {
      ::close(fd);
      break;
    }
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void DelayProxy::serve(int client) {
  auto c = std::make_shared<Connection>();
  c->client = client;
  c->accepted = Clock::now();
  ++accepted_;
  c->dropAt = dropBytes_;
  c->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(targetPort_));
  // On failure the destructor closes both sockets; the connection still counts in accepted_ but
  // never in open_.
  if (c->server < 0 || ::connect(c->server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return;
  tune(c->client);
  tune(c->server);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pruning here keeps live_ from growing with finished connections.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& w) { return w.expired(); }),
                live_.end());
    live_.push_back(c);
    // Covers a stop whose cut loop ran before this connection was listed.
    if (stopping_) c->cutNow();
  }
  ++open_;
  std::thread back([this, c] { pump(*c, true); });
  pump(*c, false);
  back.join();
  --open_;
  touch();
}

void DelayProxy::pump(Connection& c, bool towardClient) {
  int src = towardClient ? c.server : c.client;
  int dst = towardClient ? c.client : c.server;
  // The client's first bytes wait for the handshake's round trip as well.
  Clock::time_point notBefore = towardClient ? Clock::time_point() : c.accepted + 3 * delay_;
  std::deque<Chunk> queue;
  std::size_t queued = 0;
  std::int64_t sent = 0;
  bool srcDone = false;
  while (!stopping_ && !c.cut) {
    auto now = Clock::now();
    bool headDue = !queue.empty() && queue.front().due <= now;
    // Due times never decrease, so the end marker comes after all data; a half-close without
    // cutNow lets the other direction go on.
    if (headDue && queue.front().eof) {
      ::shutdown(dst, SHUT_WR);
      return;
    }
    pollfd fds[2];
    int n = 0, srcAt = -1, dstAt = -1;
    // Reading pauses while the bytes still queued reach window_.
    if (!srcDone && queued < window_) {
      fds[n] = {src, POLLIN, 0};
      srcAt = n++;
    }
    if (headDue) {
      fds[n] = {dst, POLLOUT, 0};
      dstAt = n++;
    }
    int timeout = 100;
    if (!queue.empty() && !headDue) {
      auto wait = std::chrono::duration_cast<std::chrono::microseconds>(queue.front().due - now);
      // Sleeps until the head is due, rounding up to whole milliseconds (2.3 ms becomes 3) and
      // capping at 100 ms so stopping_ and cut are rechecked.
      timeout = static_cast<int>(std::min<std::int64_t>(100, (wait.count() + 999) / 1000));
    }
    if (::poll(fds, static_cast<nfds_t>(n), timeout) < 0 && errno != EINTR) break;
    now = Clock::now();
    if (srcAt >= 0 && fds[srcAt].revents) {
      Chunk chunk;
      chunk.data.resize(kReadSize);
      ssize_t got = ::recv(src, chunk.data.data(), kReadSize, 0);
      if (got > 0) {
        chunk.data.resize(static_cast<std::size_t>(got));
        chunk.due = std::max(now + delay_, notBefore);
        queued += chunk.data.size();
        queue.push_back(std::move(chunk));
        touch();
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        srcDone = true;
        Chunk end;
        end.eof = true;
        end.due = std::max(now + delay_, notBefore);
        queue.push_back(std::move(end));
      }
    }
    if (dstAt >= 0 && (fds[dstAt].revents & (POLLERR | POLLHUP))) break;
    if (dstAt >= 0 && (fds[dstAt].revents & POLLOUT)) {
      Chunk& head = queue.front();
      std::size_t size = head.data.size() - head.offset;
      if (towardClient && c.dropAt >= 0)
        size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size),
                                                               c.dropAt - sent));
      ssize_t put = size ? ::send(dst, head.data.data() + head.offset, size, MSG_NOSIGNAL) : 0;
      if (put < 0 && errno != EAGAIN && errno != EINTR) break;
      if (put > 0) {
        head.offset += static_cast<std::size_t>(put);
        sent += put;
        touch();
        if (head.offset == head.data.size()) {
          queued -= head.data.size();
          queue.pop_front();
        }
      }
      if (towardClient && c.dropAt >= 0 && sent >= c.dropAt) {
        int left = dropsLeft_.load();
        // Decrements only while the count is positive, so concurrent connections cannot use more
        // cuts than were given.
        while (left > 0 && !dropsLeft_.compare_exchange_weak(left, left - 1)) {
        }
        if (left != 0) break;  // cut here
        c.dropAt = -1;  // the cuts are used up: this one goes on
      }
    }
  }
  // Every exit other than a delivered end of stream shuts both sockets.
  c.cutNow();
}
