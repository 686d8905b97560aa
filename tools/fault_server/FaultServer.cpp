/*
 * Serves a file over HTTP/1.1 on loopback and injects faults chosen by each request's query. One
 * thread accepts connections and starts a thread per connection running serve. serve splits the
 * stream into request heads, parses the request line, query and any Range header, records counts,
 * then passes the request to handle, respond and sendBody. sendBody streams file bytes or filler
 * with pacing, cuts and stalls. CONNECT turns a connection into a byte relay to a loopback port.
 * One mutex guards the shared counters, ranges, open descriptors, tunnel byte counts and connect
 * reply, and every loop checks stopping_ so stop can end it.
 */
#include "FaultServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/AsciiCase.h"

// rangeTo keeps -1 for "bytes=N-". param gives an empty string for a missing name. num gives 0 for
// a missing or empty value and reads only the leading digits, so "12abc" gives 12.
struct FaultServer::Request {
  std::string method;
  std::string path;
  std::string query;
  std::map<std::string, std::string> params;
  bool hasRange = false;
  std::int64_t rangeFrom = 0;
  std::int64_t rangeTo = -1;  // -1: to the end
  std::string param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
  std::int64_t num(const std::string& name) const {
    std::string v = param(name);
    return v.empty() ? 0 : std::strtoll(v.c_str(), nullptr, 10);
  }
};

namespace {

// Lowers only the header name, up to the first colon, so "Content-Length: 5" becomes
// "content-length: 5" and values keep their case.
std::string lowerName(const std::string& header, bool lower) {
  if (!lower) return header;
  std::string out = header;
  for (char& c : out) {
    if (c == ':') break;
    c = platform::asciiLower(c);
  }
  return out;
}

// Splits on '&'. The key runs up to the first '=', and an item without '=' gets an empty value.
// Empty items are skipped and a repeated key keeps its last value, so "a=1&&b" gives {a:"1",
// b:""}. Nothing is percent-decoded.
std::map<std::string, std::string> parseQuery(const std::string& query) {
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while (pos <= query.size()) {
    std::size_t amp = query.find('&', pos);
    std::string item = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    std::size_t eq = item.find('=');
    if (!item.empty()) out[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return out;
}

}  // namespace

FaultServer::FaultServer(std::string filePath) : filePath_(std::move(filePath)) {}

FaultServer::~FaultServer() { stop(); }

bool FaultServer::start() {
  // A file that cannot be read makes start fail before any socket exists.
  if (::access(filePath_.c_str(), R_OK) != 0) return false;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  if (::listen(listenFd_, 64) != 0) return false;
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void FaultServer::stop() {
  // exchange makes every call after the first a no-op, including the destructor's call after an
  // explicit stop.
  if (stopping_.exchange(true)) return;
  // Shutting down the listening socket wakes the accept thread's poll. The loop also rechecks
  // stopping_ every 100 ms.
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Shutting down client and tunnel sockets makes blocked recv calls return, so their threads
    // can finish and be joined.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
  }
  // The accept thread is already joined, so connections_ no longer grows. The joins run outside
  // the lock because each serve takes mutex_ on exit.
  for (auto& t : connections_) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

// The path only matters to openFor, and "/file.bin" serves the start file unless its folder holds
// a regular file of that name.
std::string FaultServer::url(const std::string& query) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/file.bin" +
         (query.empty() ? "" : "?" + query);
}

void FaultServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms timeout bounds how long the loop takes to notice stopping_.
    if (::poll(&p, 1, 100) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // A connection accepted after stop began is closed instead of getting a thread that stop could
    // miss.
    if (stopping_) {
      ::close(fd);
      break;
    }
    openFds_.push_back(fd);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

// Returns the count including this call, so the first call for a key gives 1. Callers put the
// whole query in the key, so each distinct URL counts on its own.
int FaultServer::bump(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ++counters_[key];
}

std::vector<std::pair<std::int64_t, std::int64_t>> FaultServer::ranges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ranges_;
}

// Sleeps in 10 ms steps and returns false only when the server is stopping. pause(5000, 3) returns
// once three ranged requests have arrived, or after 5 s.
bool FaultServer::pause(int ms, int until) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping_ && std::chrono::steady_clock::now() < end &&
         (until == 0 || rangedRequests_.load() < until))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !stopping_;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. Partial sends are retried,
// and an error or a zero-byte send gives false.
bool FaultServer::sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Bytes past a head stay in buffer for the next pipelined request. A head still unterminated after
// 64 KiB, or a closed peer, ends the connection.
void FaultServer::serve(int fd) {
  std::string buffer;
  char chunk[8192];
  for (;;) {
    std::size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (buffer.size() > 65536) goto done;
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) goto done;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    {
      // The head keeps the final header line's CRLF. The erase also drops the blank line.
      std::string head = buffer.substr(0, end + 2);
      buffer.erase(0, end + 4);
      Request req;
      std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
      // A request line without two spaces closes the connection.
      if (sp1 == std::string::npos || sp2 == std::string::npos) break;
      req.method = head.substr(0, sp1);
      std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
      std::size_t q = target.find('?');
      req.path = target.substr(0, q);
      req.query = q == std::string::npos ? "" : target.substr(q + 1);
      req.params = parseQuery(req.query);
      // Bytes already read past the CONNECT head go to the tunnel as early data, and the
      // connection ends with the tunnel.
      if (req.method == "CONNECT") {
        tunnel(fd, target, buffer);
        break;
      }
      const std::string lower = platform::asciiLower(head);
      // The name is matched in a lowered copy, and the numbers are read from the original at the
      // same offset. 15 is the length of the searched text. "Range: bytes=100-" gives 100 and an
      // open end, and "bytes=100-199" gives 100 to 199.
      std::size_t r = lower.find("\r\nrange: bytes=");
      if (r != std::string::npos) {
        req.hasRange = true;
        const char* p = head.c_str() + r + 15;
        req.rangeFrom = std::strtoll(p, nullptr, 10);
        const char* dash = std::strchr(p, '-');
        if (dash && std::isdigit(static_cast<unsigned char>(dash[1])))
          req.rangeTo = std::strtoll(dash + 1, nullptr, 10);
      }
      // Counts every non-CONNECT request, /__stats included.
      requests_++;
      if (req.hasRange) {
        std::lock_guard<std::mutex> lock(mutex_);
        ranges_.emplace_back(req.rangeFrom, req.rangeTo);
        rangedRequests_++;
      }
      // handle returning true keeps the connection for the next request.
      if (!handle(fd, req)) break;
    }
  }
done:
  {
    std::lock_guard<std::mutex> lock(mutex_);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  }
  ::close(fd);
}

// Only tunnels opened afterwards see the new reply, because tunnel copies it under the lock.
void FaultServer::setConnectReply(std::string reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  connectReply_ = std::move(reply);
}

// tunnelBytes_ holds only server-to-client bytes, one entry per tunnel that connected.
int FaultServer::tunnelsCarrying(std::int64_t minBytes) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(tunnelBytes_.begin(), tunnelBytes_.end(),
                                        [minBytes](std::int64_t n) { return n >= minBytes; }));
}

void FaultServer::tunnel(int client, const std::string& target, const std::string& early) {
  std::size_t colon = target.rfind(':');
  int port = colon == std::string::npos ? 0 : std::atoi(target.c_str() + colon + 1);
  int server = port > 0 ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(server);
    server = -1;
  }
  if (server < 0) {
    const char* refused = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    sendAll(client, refused, std::strlen(refused));
    return;
  }
  std::string reply;
  std::size_t slot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registered so stop can shut it down. slot stays valid because tunnelBytes_ only grows.
    openFds_.push_back(server);
    reply = connectReply_;
    tunnelBytes_.push_back(0);
    slot = tunnelBytes_.size() - 1;
  }
  if (sendAll(client, reply.data(), reply.size()) &&
      sendAll(server, early.data(), early.size()))
    relay(client, server, slot);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), server), openFds_.end());
  }
  ::close(server);
}

// Runs until either side closes or fails, or the server stops. The 100 ms poll timeout lets it see
// stopping_.
void FaultServer::relay(int client, int server, std::size_t slot) {
  std::vector<char> buffer(64 * 1024);
  pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
  while (!stopping_) {
    if (::poll(fds, 2, 100) < 0) return;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR also lead to recv, which then returns 0 or less and ends the relay.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
      if (n <= 0 || !sendAll(fds[1 - i].fd, buffer.data(), static_cast<std::size_t>(n))) return;
      if (i == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        tunnelBytes_[slot] += n;
      }
    }
  }
}

int FaultServer::openFor(const std::string& path, std::int64_t& size) const {
  // "/name" serves that file of the served file's folder when it exists (tests in another
  // process drop their files there); anything else serves the file given at start.
  std::string name = path.size() > 1 ? path.substr(1) : "";
  std::string file = filePath_;
  if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
    // folder keeps its trailing slash. A filePath_ without '/' gives an empty folder, so the name
    // is looked up in the working directory.
    std::string folder = filePath_.substr(0, filePath_.rfind('/') + 1);
    struct stat st {};
    if (::stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) file = folder + name;
  }
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // size is 0 when open fails, and the returned -1 makes handle close the connection.
  size = fd >= 0 && ::fstat(fd, &st) == 0 ? st.st_size : 0;
  return fd;
}

bool FaultServer::handle(int fd, const Request& req) {
  std::int64_t size = 0;
  int file = openFor(req.path, size);
  // Even /__stats needs the file to open, and otherwise the connection closes unanswered.
  if (file < 0) return false;
  bool kept = respond(fd, req, file, size);
  ::close(file);
  return kept;
}

// The checks run in order: stats, jump, redirect, status, unranged-request faults, then the body.
// The result tells serve whether to keep the connection.
bool FaultServer::respond(int fd, const Request& req, int file, std::int64_t size) {
  bool lower = req.param("lower") == "1";
  std::string base = "http://127.0.0.1:" + std::to_string(port_);
  auto header = [&](const std::string& h) { return lowerName(h, lower) + "\r\n"; };

  if (req.path == "/__stats") {
    std::string body = "requests=" + std::to_string(requests_.load()) +
                       " ranged=" + std::to_string(rangedRequests_.load()) + "\n";
    std::string out = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\n\r\n" + body;
    return sendAll(fd, out.data(), out.size());
  }
  if (req.path == "/jump") {
    // Everything after "back_url=" becomes the Location verbatim, so the query the redirect
    // appended there survives whole.
    std::string back = req.query.substr(req.query.find("back_url=") + 9);
    std::string out = "HTTP/1.1 302 Found\r\n" + header("Location: " + back) +
                      header("Content-Length: 0") + "\r\n";
    return sendAll(fd, out.data(), out.size());
  }
  std::string redirect = req.param("redirect");
  if (!redirect.empty() && redirect != "0") {
    std::string query = req.query;
    // Counts down: redirect=3 points to redirect=2, then 1, then 0, which is served normally.
    // "inf" stays "inf".
    std::string next = redirect == "inf" ? "inf" : std::to_string(std::stoll(redirect) - 1);
    // Only the first "redirect=N" in the query is rewritten. With relative=1 the Location starts
    // at the path.
    std::size_t at = query.find("redirect=" + redirect);
    query.replace(at, 9 + redirect.size(), "redirect=" + next);
    std::string origin = req.param("relative") == "1" ? std::string() : base;
    std::string target = origin + req.path + "?" + query;
    if (req.param("backurl") == "1") target = origin + "/jump?back_url=" + target;
    std::string out = "HTTP/1.1 302 Found\r\n" + header("Location: " + target) +
                      header("Content-Length: 0") + "\r\n";
    return sendAll(fd, out.data(), out.size());
  }
  if (req.num("status") > 0) {
    std::string out = "HTTP/1.1 " + std::to_string(req.num("status")) + " Status\r\n" +
                      header("Content-Length: 0") + "\r\n";
    return sendAll(fd, out.data(), out.size());
  }
  // Counted per query: with probefail=2 the first two unranged requests with that query close
  // unanswered, and the third goes on.
  if (!req.hasRange && req.num("probefail") > 0 &&
      bump("probe?" + req.query) <= req.num("probefail"))
    return false;  // no answer: the client sees an empty reply
  if (!req.hasRange && req.num("probedelay") > 0 && !pause(static_cast<int>(req.num("probedelay"))))
    return false;
  if (!req.hasRange && req.num("claimsize") > 0) {
    std::string out = "HTTP/1.1 200 OK\r\n" + header("Content-Length: " + std::to_string(req.num("claimsize"))) + "\r\n";
    sendAll(fd, out.data(), out.size());
    // The headers promise a body that never comes, then the connection closes.
    return false;  // a size it cannot back: no body, the connection ends
  }

  std::string cdn;
  std::string node = req.hasRange && !req.param("segnode").empty() ? req.param("segnode") : "LAX";
  if (req.param("cdn") == "cf")
    cdn = header("CF-RAY: 7d3f1a2b3c4d5e6f-" + node) + header("CF-Cache-Status: HIT");
  else if (req.param("cdn") == "xcache")
    cdn = header("X-Cache: HIT from edge-7");
  if (req.num("pad") > 0) cdn += header("X-Pad: " + std::string(static_cast<std::size_t>(req.num("pad")), 'p'));

  // With norange=1 a ranged request gets the 200 branch, though serve still recorded its range.
  bool ranged = req.hasRange && req.param("norange") != "1";
  std::string out;
  // The counter moves only on ranged requests with late200 set, so late200=2 answers the second
  // such request with 200.
  if (ranged && req.num("late200") > 0 && bump("late200?" + req.query) == req.num("late200")) {
    out = "HTTP/1.1 200 OK\r\n" + header("Content-Length: " + std::to_string(size)) + "\r\n";
    if (!sendAll(fd, out.data(), out.size())) return false;
    // garbageFrom 0 makes the whole 200 body filler, since a client that asked for a range must
    // not keep it.
    return req.method == "HEAD" || sendBody(fd, file, 0, size, req, false, 0);
  }
  bool faulty = false;
  std::int64_t garbageFrom = size;
  if (ranged) {
    std::int64_t times = req.num("times");
    // times=0 makes every ranged response faulty. Otherwise only the first K per query are.
    faulty = times == 0 || bump("fault?" + req.query) <= times;
  }
  std::int64_t from = 0, length = size;
  if (ranged) {
    // With size 1000, "bytes=900-" and "bytes=900-5000" both end at 999, giving length 100.
    std::int64_t to = req.rangeTo < 0 || req.rangeTo >= size ? size - 1 : req.rangeTo;
    if (req.rangeFrom >= size || req.rangeFrom > to) {
      out = "HTTP/1.1 416 Range Not Satisfiable\r\n" + header("Content-Range: bytes */" +
                                                              std::to_string(size)) +
            header("Content-Length: 0") + "\r\n";
      return sendAll(fd, out.data(), out.size());
    }
    from = req.rangeFrom;
    length = to - from + 1;
    std::int64_t total = size;
    // Bytes past the range, as with extra, are filler.
    garbageFrom = length;
    if (faulty && req.param("badtotal") == "1") {
      total = size + 1;
      garbageFrom = 0;
    }
    // Range 100-199 with shift=10 declares 110-199, sends 90 bytes, and all of them are filler.
    // from is capped at the last byte.
    if (faulty && req.num("shift") > 0) {
      from = std::min(size - 1, from + req.num("shift"));
      length = to - from + 1;
      garbageFrom = 0;
    }
    std::int64_t declared = length;
    // Range 0-99 with short=10 declares 0-89 but keeps Content-Length 100. Bytes 90 to 99 are
    // filler.
    if (faulty && req.num("short") > 0 && req.num("short") < length) {
      declared = length - req.num("short");
      garbageFrom = declared;
    }
    std::int64_t sent = length;
    if (faulty && req.num("extra") > 0) sent = length + req.num("extra");
    std::string encoding;
    if (faulty && req.param("gzip") == "1") {
      encoding = header("Content-Encoding: gzip");
      garbageFrom = 0;
    }
    out = "HTTP/1.1 206 Partial Content\r\n" +
          header("Content-Range: bytes " + std::to_string(from) + "-" +
                 std::to_string(from + declared - 1) + "/" + std::to_string(total)) +
          header("Content-Length: " + std::to_string(sent)) + encoding;
    // sendBody then sends the extra bytes too, and they lie past garbageFrom.
    length = sent;
  } else {
    out = "HTTP/1.1 200 OK\r\n" + header("Content-Length: " + std::to_string(size));
  }
  out += header("Accept-Ranges: bytes") + header("Server: fault-server") + cdn + "\r\n";
  if (!sendAll(fd, out.data(), out.size())) return false;
  // HEAD gets headers only and keeps the connection.
  if (req.method == "HEAD") return true;
  // garbleafter acts only on faulty ranged responses and can only move garbage earlier.
  if (faulty && req.params.count("garbleafter"))
    garbageFrom = std::min(garbageFrom, req.num("garbleafter"));
  // Unranged responses pass faulty as true, so drop and stall also apply to 200 bodies.
  return sendBody(fd, file, from, length, req, faulty || !ranged, garbageFrom);
}

bool FaultServer::sendBody(int fd, int file, std::int64_t from, std::int64_t length,
                           const Request& req, bool faulty, std::int64_t garbageFrom) {
  std::int64_t rate = req.num("rate");
  // -1 means no cut. drop=0 cuts before the first byte.
  std::int64_t drop = faulty && req.params.count("drop") ? req.num("drop") : -1;
  std::int64_t stall = faulty ? req.num("stall") : 0;
  std::int64_t stallAfter = req.num("stallafter");
  std::vector<char> buffer(64 * 1024);
  std::int64_t sent = 0;
  auto started = std::chrono::steady_clock::now();
  while (sent < length && !stopping_) {
    // The stall happens once, at stallafter bytes, and hold can end it early.
    if (stall > 0 && sent >= stallAfter) {
      if (!pause(static_cast<int>(stall), static_cast<int>(req.num("hold")))) return false;
      stall = 0;
    }
    std::int64_t chunk = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), length - sent);
    // Caps a chunk near a twentieth of a second of data: rate=100000 gives 5000-byte chunks, and
    // never fewer than 1 byte.
    if (rate > 0) chunk = std::min<std::int64_t>(chunk, std::max<std::int64_t>(1, rate / 20));
    if (drop >= 0) chunk = std::min(chunk, drop - sent);
    // Ends the chunk exactly at stallAfter so the stall starts on that byte.
    if (stall > 0) chunk = std::min(chunk, std::max<std::int64_t>(1, stallAfter - sent));
    // When sent reaches drop, chunk becomes 0 or less and the connection closes.
    if (drop >= 0 && chunk <= 0) return false;  // cut mid-body: the connection closes
    // A chunk is either all file bytes or all garbage.
    if (sent < garbageFrom) chunk = std::min(chunk, garbageFrom - sent);
    ssize_t got = static_cast<ssize_t>(chunk);
    if (sent >= garbageFrom)
      std::fill(buffer.begin(), buffer.begin() + chunk, '\xEE');
    else
      got = ::pread(file, buffer.data(), static_cast<std::size_t>(chunk), from + sent);
    if (got <= 0) return false;
    if (!sendAll(fd, buffer.data(), static_cast<std::size_t>(got))) return false;
    sent += got;
    if (rate > 0) {
      // The due time comes from the total sent: at rate 1000, after 500 bytes it is 500 ms after
      // the start.
      auto due = started + std::chrono::milliseconds(sent * 1000 / rate);
      auto now = std::chrono::steady_clock::now();
      if (due > now && !pause(static_cast<int>(
                           std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())))
        return false;
    }
  }
  // Stopping ends the loop early, and the shortfall gives false.
  return sent == length;
}
