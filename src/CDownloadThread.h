#pragma once
// A worker that downloads one segment at a time into the shared target file.
#include <cstdint>
#include <memory>
#include <string_view>

#include "CDownloadTask.h"
#include "CLibcurlTool.h"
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
  bool stopRequested() const;
  // One header line of the response (status lines and the blank end line included); false
  // aborts the transfer before any byte of a response that must not be written.
  bool onHeaderLine(std::string_view line);
  std::size_t onBody(const char* data, std::size_t bytes);

protected:
  void becameIdle() override;

private:
  std::shared_ptr<CDownloadTask> task() const;
  void noteCdn(std::string_view value, bool prepend);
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
    int status = 0;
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
