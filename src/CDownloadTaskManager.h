#pragma once
// The plan of one file download: its size (found with header probes), its 1 MiB segments, and
// the task file beside the target that lets a later run resume.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "CDownloadTask.h"
#include "CLibcurlTool.h"
#include "CSegmentRun.h"
#include "CTaskFileSaver.h"
#include "CTaskManager.h"
#include "EnumErrorCode.h"

class CDownloadTaskManager : public CTaskManager {
public:
  static constexpr std::int64_t kSegmentSize = 1048576;

  CDownloadTaskManager(std::string url, std::string localPath, std::string taskFilePath);

  std::int64_t getContentLength(CURLcode& code, std::string& cdnText);
  EnumErrorCode generateDownloadTask(bool, const std::string& label);
  EnumErrorCode loadDownloadTask(bool, const std::string& label);
  int saveTaskFile();
  // Reads the task file, when it is no longer than maxBytes, keeping at most maxTasks tasks.
  int readTaskFile(std::size_t maxBytes, std::int64_t maxTasks);
  // 1, 2 (the task file's size is not size) or 3 (not the plan of size, or a target of another
  // size).
  int validateTasks(std::int64_t size);
  // The same snapshot taken now, flushed and written on a thread of its own; a newer snapshot
  // replaces one that is not written yet.
  void saveTaskFileLater();
  // Returns once no save is pending or being written.
  void finishSaves();
  // Puts the target's data on the device (true when it is there), and starts that without
  // waiting (see CTaskFileSaver).
  void setDataFlush(std::function<bool()> flush, std::function<void()> startFlush = {});
  bool taskFileExists() const;
  int resetTasks();
  std::int64_t downloadedBytes() const;
  int totalRequestTimes() const;
  std::int64_t addDownloadTime(std::int32_t ms);

  // Hands out the next waiting segment together with up to length - 1 waiting segments that
  // directly follow it and have not been started, as one run; none when nothing waits.
  std::shared_ptr<CSegmentRun> getNextRun(int length);
  // Replaces the plan by one task for the whole file, fetched without ranges.
  void planWholeFile();
  // The task file text of the current state.
  std::string taskFileText() const;
  // The same, and whether it records any downloaded byte.
  std::string taskFileText(bool& claimsData) const;
  // Reads a task file text into the manager (what readTaskFile does with the file's content).
  // More tasks than maxTasks make it no plan at all.
  void parseTaskFile(const std::string& text,
                     std::int64_t maxTasks = std::numeric_limits<std::int64_t>::max());
  // The number of segments of the plan for a size.
  static std::int64_t planTasks(std::int64_t size);
  // "T(probe);C(node;node;)" of the segments' CDN texts, empty when there are none.
  std::string cdnSummary() const;

  std::string url() const;
  const std::string& localPath() const { return localPath_; }
  // Whether the current plan was made in this run (the target must then be sized to it).
  bool planIsNew() const { return planIsNew_; }
  int plannedTasks() const { return plannedTasks_.load(); }
  void resetPlannedCount() { plannedTasks_ = 0; }

  std::atomic<std::int64_t> ContentLength{0};
  std::atomic<std::int64_t> DownloadTime{0};

private:
  void makePlan(std::int64_t size, const std::string& cdnText);
  bool hasPlan() const;
  // Whether the target's volume can hold a file of size (beside what the target already holds).
  bool fitsOnVolume(std::int64_t size) const;
  bool layoutMatchesPlan(std::int64_t size) const;
  // The remote size from up to 5 probes; 0 when none found it.
  std::int64_t probeSize(CURLcode& code);
  // The longest task file that a plan of size for URLs up to urlLength bytes can be.
  std::size_t taskFileLimit(std::int64_t size, std::size_t urlLength) const;
  void noteListChange();

  std::string taskFilePath_;
  mutable std::mutex urlMutex_;
  std::string url_;
  std::string localPath_;
  bool planIsNew_ = false;
  std::atomic<int> plannedTasks_{0};
  CTaskFileSaver saver_;
};
