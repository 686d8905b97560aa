#pragma once
// A worker that downloads a run of consecutive segments with one request into the shared
// target file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CDownloadTask.h"
#include "CLibcurlTool.h"
#include "CSegmentRun.h"
#include "CThread.h"
#include "DownloadSignals.h"
#include "platform/SharedFile.h"

class CDownloadThread : public CThread {
public:
  CDownloadThread(std::shared_ptr<platform::NamedMutex> ownerData,
                  std::shared_ptr<platform::SharedFile> file,
                  std::shared_ptr<DownloadSignals> signals);

  int run() override;

  // Used by the transfer callbacks, on this thread only.
  int taskId() const;
  bool requestsWholeFile() const;
  // The time limit of the request in progress: 20 s for each segment it asks for, none for the
  // whole-file request.
  long requestSeconds() const;
  bool stopRequested() const;
  // One header line of the response (status lines and the blank end line included); false
  // aborts the transfer before any byte of a response that must not be written.
  bool onHeaderLine(std::string_view line);
  std::size_t onBody(const char* data, std::size_t bytes);

protected:
  void becameIdle() override;

private:
  std::shared_ptr<CSegmentRun> segmentRun() const;
  // The segment the next byte of the run belongs to.
  std::shared_ptr<CDownloadTask> task() const;
  void noteCdn(CDownloadTask& t, std::string_view value, bool prepend);
  // Bytes the segment still takes beyond those gathered: up to its end, or to the end the
  // response declares when that comes first.
  std::size_t roomIn(const CDownloadTask& t) const;
  // Settles the segments of the run after its request ended with code.
  void finishRun(CSegmentRun& run, CURLcode code);
  bool onContentRange(std::string_view line);
  bool onHeadersEnd();
  // Writes the bytes gathered so far at the write position; false when not all were written.
  bool writeGathered();

  std::shared_ptr<platform::SharedFile> file_;
  std::shared_ptr<DownloadSignals> signals_;
  std::unique_ptr<CLibcurlTool> m_pCurl;

  // What the response in progress allows: only bytes of a response that answers exactly the
  // request are written.
  struct Gate {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int segments = 1;
    int status = 0;
    // The CDN headers of the response, noted on every segment it serves.
    std::vector<std::pair<std::string, bool>> cdnNotes;
    bool rangeOk = false;
    // The last byte that the Content-Range of the response declares.
    std::int64_t declaredEnd = -1;
    // A Content-Encoding other than identity.
    bool encoded = false;
    bool accepted = false;
  } gate_;

  // Bytes received and not written yet. The library hands them over 16 KiB at a time; one
  // write (and one round of the write mutex) per 256 KiB costs far less. The write position
  // advances only when they are written.
  std::string gathered_;
};

// The write handler of segment transfers.
size_t downloadFunc(char* data, size_t size, size_t count, void* userData);
