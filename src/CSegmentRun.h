#pragma once
// Consecutive segments of one download fetched with a single ranged request, so that a
// connection does not sit idle for a round trip between segments. Each segment keeps its own
// position and status; the worker walks through them as the bytes pass each segment's end.
// The driver may move the run's end back to a segment boundary and hand the segments behind it
// to an idle connection.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CDownloadTask.h"
#include "CTask.h"

class CSegmentRun : public CTask {
public:
  explicit CSegmentRun(std::vector<std::shared_ptr<CDownloadTask>> segments);

  // The segment the next byte belongs to; none once the run has reached its end.
  std::shared_ptr<CDownloadTask> current() const;
  // Moves on to the next segment; none when the run ends before it.
  std::shared_ptr<CDownloadTask> advance();
  // The last segment the run will write, as far as the run reaches now.
  std::shared_ptr<CDownloadTask> lastSegment() const;
  int segmentsLeft() const;
  // Whether the driver moved the end back (the request then ends early by design).
  bool wasShortened() const;
  // Ends the run at its current segment; the segments after it, untouched, are returned.
  std::vector<std::shared_ptr<CDownloadTask>> close();
  // Moves the end back before the last `count` segments and returns them; none unless that
  // many segments after the current one are left.
  std::vector<std::shared_ptr<CDownloadTask>> splitTail(int count);

  // Transfer figures, for deciding whether handing over a tail ends the download sooner.
  void noteRequest();
  void noteBytes(std::size_t bytes);
  // Bytes per millisecond from the first byte until now (a request in progress) or until the
  // last byte (a finished one); 0 while none arrived.
  double rate(bool untilNow) const;
  // Milliseconds from the request to its first byte; -1 while none arrived.
  std::int64_t firstByteDelay() const;
  // Milliseconds since the request, or since its last byte when bytes arrived.
  std::int64_t quietFor() const;
  // The bytes left to fetch and the number of whole segments behind the current one.
  void remaining(std::int64_t& bytes, std::vector<std::int64_t>& tailSizes) const;

  static std::int64_t nowMs();

private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<CDownloadTask>> segments_;
  std::size_t current_ = 0;
  std::size_t end_ = 0;
  bool shortened_ = false;
  std::atomic<std::int64_t> requestAt_{0};
  std::atomic<std::int64_t> firstByteAt_{-1};
  std::atomic<std::int64_t> lastByteAt_{-1};
  std::atomic<std::int64_t> received_{0};
};
