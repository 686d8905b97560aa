#pragma once
// Writes the task file of one download, either at once or on a thread of its own so that the
// driver never waits for the disk. Before a task file that records downloaded bytes is
// written, the target's data goes to the device: after a power cut the file claims no byte
// that is not there. A flush that fails leaves the previous task file in place.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CTaskFileSaver {
public:
  explicit CTaskFileSaver(std::string path);
  // Writes a save still pending, then ends the thread.
  ~CTaskFileSaver();
  CTaskFileSaver(const CTaskFileSaver&) = delete;
  CTaskFileSaver& operator=(const CTaskFileSaver&) = delete;

  // flush puts the target's data on the device (true when it is there); startFlush, when
  // given, starts that without waiting and is called every few milliseconds between the saves
  // in the background, so that the flush of the final save finds little left to write.
  void setDataFlush(std::function<bool()> flush, std::function<void()> startFlush = {});
  // claimsData: the text records downloaded bytes (a bare plan needs no flush). The download
  // is taken to be over: the early flushes stop.
  void save(const std::string& text, bool claimsData);
  // A newer text replaces one that is not written yet.
  void saveLater(std::string text, bool claimsData);
  // Returns once no save is pending or being written.
  void finish();

private:
  struct Job {
    std::string text;
    bool claimsData = false;
  };
  void write(const Job& job);
  void loop();

  std::string path_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<bool()> flush_;
  std::function<void()> startFlush_;
  bool flushingEarly_ = false;
  std::optional<Job> pending_;
  bool writing_ = false;
  bool ending_ = false;
  std::thread thread_;
};
