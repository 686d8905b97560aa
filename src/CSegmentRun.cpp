/*
 * Walks a run of consecutive segments through two indexes into a fixed vector, both guarded by one
 * mutex: current_ moves forward with advance, and end_ moves back when close or splitTail hand the
 * segments after it to someone else. Segments before current_ or at end_ and beyond are never
 * touched again by this run. Timing figures for the present request live in atomics outside the
 * lock: noteRequest resets them, noteBytes feeds them, and rate, firstByteDelay and quietFor read
 * them from any thread.
 */
#include "CSegmentRun.h"

#include <chrono>

CSegmentRun::CSegmentRun(std::vector<std::shared_ptr<CDownloadTask>> segments)
    : segments_(std::move(segments)), end_(segments_.size()) {
  // An empty run keeps the default id and has end_ 0, so current, advance and lastSegment give
  // none.
  if (!segments_.empty()) id = segments_.front()->id.load();
  status = TASK_RUNNING;
}

std::int64_t CSegmentRun::nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<CDownloadTask> CSegmentRun::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ < end_ ? segments_[current_] : nullptr;
}

std::shared_ptr<CDownloadTask> CSegmentRun::advance() {
  std::lock_guard<std::mutex> lock(mutex_);
  // current_ stops at end_, so repeated calls past the end keep returning none.
  if (current_ < end_) ++current_;
  return current_ < end_ ? segments_[current_] : nullptr;
}

std::shared_ptr<CDownloadTask> CSegmentRun::lastSegment() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return end_ > 0 ? segments_[end_ - 1] : nullptr;
}

int CSegmentRun::segmentsLeft() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(end_ - current_);
}

bool CSegmentRun::wasShortened() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shortened_;
}

std::vector<std::shared_ptr<CDownloadTask>> CSegmentRun::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The current segment stays in the run; with current_ 2 and end_ 5, keep is 3, segments 3 and 4
  // are returned and end_ becomes 3.
  std::size_t keep = current_ < end_ ? current_ + 1 : end_;
  std::vector<std::shared_ptr<CDownloadTask>> rest(segments_.begin() + keep,
                                                   segments_.begin() + end_);
  end_ = keep;
  return rest;
}

std::vector<std::shared_ptr<CDownloadTask>> CSegmentRun::splitTail(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The current segment is never handed over: with current_ 1 and end_ 5 three segments follow it,
  // so count 3 succeeds and count 4 returns none.
  if (count < 1 || current_ >= end_ || end_ - current_ - 1 < static_cast<std::size_t>(count))
    return {};
  std::size_t cut = end_ - static_cast<std::size_t>(count);
  std::vector<std::shared_ptr<CDownloadTask>> tail(segments_.begin() + cut,
                                                   segments_.begin() + end_);
  end_ = cut;
  shortened_ = true;
  return tail;
}

void CSegmentRun::noteRequest() {
  requestAt_ = nowMs();
  firstByteAt_ = -1;
  lastByteAt_ = -1;
  received_ = 0;
}

void CSegmentRun::noteBytes(std::size_t bytes) {
  if (bytes == 0) return;
  std::int64_t now = nowMs();
  std::int64_t none = -1;
  // Only the first nonzero chunk after noteRequest sets the first-byte time, because the exchange
  // succeeds only while it is still -1.
  firstByteAt_.compare_exchange_strong(none, now);
  lastByteAt_ = now;
  received_ += static_cast<std::int64_t>(bytes);
}

double CSegmentRun::rate(bool untilNow) const {
  std::int64_t first = firstByteAt_.load();
  if (first < 0) return 0;
  std::int64_t span = (untilNow ? nowMs() : lastByteAt_.load()) - first;
  // The span is at least 1 ms, so 5000 bytes arriving within the same millisecond give 5000 rather
  // than a division by zero.
  return static_cast<double>(received_.load()) / static_cast<double>(span < 1 ? 1 : span);
}

std::int64_t CSegmentRun::firstByteDelay() const {
  std::int64_t first = firstByteAt_.load();
  return first < 0 ? -1 : first - requestAt_.load();
}

std::int64_t CSegmentRun::quietFor() const {
  std::int64_t last = lastByteAt_.load();
  return nowMs() - (last < 0 ? requestAt_.load() : last);
}

void CSegmentRun::remaining(std::int64_t& bytes, std::vector<std::int64_t>& tailSizes) const {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes = 0;
  tailSizes.clear();
  for (std::size_t i = current_; i < end_; ++i) {
    const auto& s = segments_[i];
    // Bytes left in a segment are its inclusive last byte plus one minus its position; the total
    // counts only positive values, while each tail entry is pushed as computed.
    std::int64_t left = s->lastByte() + 1 - s->DownloadedPos.load();
    bytes += left > 0 ? left : 0;
    if (i > current_) tailSizes.push_back(left);
  }
}
