#pragma once
// One segment of a file download.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "CTask.h"

class CDownloadTask : public CTask {
public:
  // Fixed while the task is queued or running.
  std::string RemotePath;
  std::string LocalPath;
  std::string probeCdnText;
  std::int64_t StartPos = 0;
  // Last byte of the segment; the last segment of a file records the file size here instead.
  std::int64_t EndPos = 0;
  std::int64_t ContentLength = 0;
  // Fetch the whole file in one response without a range (the server does not serve ranges).
  bool wholeFile = false;

  // Next offset to write. Advanced only after the bytes before it went to the file.
  std::atomic<std::int64_t> DownloadedPos{0};
  std::atomic<int> RequestTimes{0};

  // The offset of the segment's last byte, whichever way EndPos records it.
  std::int64_t lastByte() const {
    return EndPos == ContentLength && EndPos > 0 ? EndPos - 1 : EndPos;
  }
  bool isComplete() const { return DownloadedPos.load() > lastByte(); }

  std::string headerCdnText() const;
  void setHeaderCdnText(const std::string& text);

private:
  mutable std::mutex cdnMutex_;
  std::string headerCdnText_;
};
