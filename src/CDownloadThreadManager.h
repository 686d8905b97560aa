#pragma once
// The pool of segment threads of one download, sharing the target file.
#include <functional>
#include <memory>
#include <string>

#include "CThreadManager.h"
#include "DownloadSignals.h"
#include "platform/SharedFile.h"

class CDownloadThreadManager : public CThreadManager {
public:
  CDownloadThreadManager(std::string localPath, std::shared_ptr<DownloadSignals> signals);

  // Opens the target (kept when it exists, created otherwise); -1 when it cannot be opened.
  int createThreads(int count) override;
  int releaseThreads();
  // Sets the target's length; false when it cannot be set.
  bool sizeTarget(std::int64_t length);
  // Gives a free thread the tail of the run that would end last, when splitting it there ends
  // both parts sooner than that run alone would; false when no such tail exists.
  bool giveTailToAFreeThread();
  // Puts the target's data on the device; false when it fails or the target is closed.
  std::function<bool()> targetFlush() const;
  // Starts putting the target's data on the device without waiting.
  std::function<void()> targetStartFlush() const;

private:
  std::string localPath_;
  std::shared_ptr<DownloadSignals> signals_;
  // Shared with the threads, which keep it alive as long as they run.
  std::shared_ptr<platform::SharedFile> file_;
};
