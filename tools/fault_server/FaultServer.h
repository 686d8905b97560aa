#pragma once
// An HTTP/1.1 server on loopback that serves one file (or, for "/name", a file of the same
// folder) with byte ranges and produces, on demand,
// the faults real servers and networks produce. Faults are chosen per request by the query:
//   redirect=N|inf   answer 302 to the same URL with N-1 (inf: never ends)
//   backurl=1        redirect through /jump?back_url=<real URL>
//   relative=1       redirects with a Location relative to the request ("/file.bin?...")
//   cdn=cf|xcache    CDN headers (CF-RAY and CF-Cache-Status, or X-Cache)
//   segnode=X        CF-RAY node X in ranged responses (LAX otherwise)
//   lower=1          header names in lower case
//   rate=B           at most B body bytes per second on the connection
//   drop=N           close the connection after N body bytes
//   stall=MS         stop sending for MS ms after the headers (stallafter=N: after N bytes)
//   hold=K           end that stall early, once K ranged requests have arrived
//   garbleafter=N    body bytes from the N-th on are garbage (for bytes a client must not keep)
//   badtotal=1       Content-Range with a wrong total
//   shift=N          Content-Range that starts N bytes later than asked
//   short=N          Content-Range that ends N bytes before the range asked for, yet the whole
//                    range is sent
//   norange=1        ignore Range: 200 with the whole file
//   extra=N          N bytes more than the range asked for
//   gzip=1           206 with "Content-Encoding: gzip"
//   late200=N        the N-th ranged request is answered 200 with a whole-file body
//   probefail=N      the first N requests without a Range header get no answer at all
//   probedelay=MS    requests without a Range header are answered after MS ms
//   claimsize=N      requests without a Range header are answered 200 with Content-Length N
//   pad=N            one extra header line of N characters
//   status=N         answer status N with an empty body (after any redirects)
//   GET /__stats     counts of requests so far ("requests=N ranged=M")
//   times=K          apply drop/stall/badtotal/shift/short/extra/gzip to the first K ranged
//                    responses only
//   CONNECT host:P   a tunnelling proxy: answers with the CONNECT reply (setConnectReply), then
//                    relays bytes both ways to 127.0.0.1:P
// Every byte that a correct client must not write (the body of a refused response, bytes past
// the declared range) is garbage, so a missing check shows as a damaged file.
// Linux only: it runs natively also for the Windows build's tests.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FaultServer {
public:
  explicit FaultServer(std::string filePath);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  // Listens on 127.0.0.1 at a port the system picks; false when that fails.
  bool start();
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& query = "") const;
  int requests() const { return requests_.load(); }
  int rangedRequests() const { return rangedRequests_.load(); }
  // The first and last byte of every ranged request so far (-1 for an open end), in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges() const;
  // The proxy's answer to CONNECT: status line and header lines, ending in a blank line.
  void setConnectReply(std::string reply);
  // Tunnels that carried at least minBytes from the server to the client.
  int tunnelsCarrying(std::int64_t minBytes) const;

private:
  struct Request;
  void acceptLoop();
  void serve(int fd);
  int openFor(const std::string& path, std::int64_t& size) const;
  bool handle(int fd, const Request& req);
  bool respond(int fd, const Request& req, int file, std::int64_t size);
  // Bytes from offset garbageFrom of the body on are garbage instead of the file's.
  bool sendBody(int fd, int file, std::int64_t from, std::int64_t length, const Request& req,
                bool faulty, std::int64_t garbageFrom);
  bool sendAll(int fd, const char* data, std::size_t size);
  // Waits ms, or less once `until` ranged requests have arrived (0: no such end).
  bool pause(int ms, int until = 0);
  void tunnel(int client, const std::string& target, const std::string& early);
  void relay(int client, int server, std::size_t slot);
  int bump(const std::string& key);

  std::string filePath_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> rangedRequests_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
  std::vector<std::thread> connections_;
  std::vector<int> openFds_;
  std::map<std::string, int> counters_;
  std::string connectReply_ = "HTTP/1.1 200 Connection established\r\n\r\n";
  std::vector<std::int64_t> tunnelBytes_;
};
