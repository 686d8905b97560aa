/*
 * Plans, saves, restores and hands out the byte segments of one file download. A HEAD probe
 * follows Location headers to reach the final URL, the CDN status and the size.
 * generateDownloadTask turns the size into one task per segment. loadDownloadTask probes the size
 * first, reads a task file only up to a bound, and keeps it only if it matches the plan for that
 * size exactly and the target already has that size; otherwise it plans afresh. taskFileText
 * writes the plan as text for the saver, and getNextRun groups consecutive untouched pending
 * segments into one run. The task lists are guarded by a recursive mutex and the URL by its own
 * mutex.
 */
#include "CDownloadTaskManager.h"
#include "FlowVocabulary.h"

#include <easylogging++.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <thread>

#include "EngineEvents.h"
#include "HeaderText.h"
#include "platform/Files.h"
#include "platform/SharedFile.h"

namespace {

// A server that keeps answering with "Location:" without libcurl ever giving up (a 201 with a
// Location, say) must not hold the probe forever.
constexpr int kMaxProbePasses = 20;

// Returns the text after the first colon of the header line at pos, with leading spaces dropped:
// "X-Cache: HIT" gives "HIT". A line with no colon, or nothing after it, gives "".
std::string headerValue(const std::string& text, std::size_t pos) {
  std::string line = HeaderText::lineFrom(text, pos);
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return {};
  std::size_t start = line.find_first_not_of(' ', colon + 1);
  return start == std::string::npos ? std::string() : line.substr(start);
}

// Every task this file adds is a CDownloadTask. The unchecked cast assumes the lists hold no other
// kind.
std::shared_ptr<CDownloadTask> asDownloadTask(const std::shared_ptr<CTask>& task) {
  return std::static_pointer_cast<CDownloadTask>(task);
}

// A Location may be relative to the URL that was answered with it.
std::string resolveUrl(const std::string& base, const std::string& location) {
  // If libcurl cannot build or resolve the URL, the Location text is returned unchanged.
  std::string out = location;
  CURLU* u = curl_url();
  if (!u) return out;
  char* full = nullptr;
  // Setting the base and then the location makes libcurl resolve a relative location against the
  // base. An absolute location replaces the base.
  if (curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    out = full;
    curl_free(full);
  }
  curl_url_cleanup(u);
  return out;
}

// A task file number: an optional "-" and decimal digits, nothing else, within 64 bits.
bool readInt64(const char* text, std::int64_t& out) {
  if (!text) return false;
  bool negative = *text == '-';
  if (negative) ++text;
  if (*text == '\0') return false;
  // The magnitude limit is 2^63 for a negative number and 2^63-1 for a positive one, so the int64
  // minimum is accepted.
  std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t value = 0;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
    unsigned digit = static_cast<unsigned>(*text - '0');
    // Tests value*10+digit <= limit without overflowing. For a positive number, value
    // 922337203685477580 passes with digit 7 and fails with digit 8.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // Negating in unsigned arithmetic avoids signed overflow for a magnitude of 2^63.
  out = negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
  return true;
}

// Reuses the 64-bit parser, then refuses values outside int. out is left untouched on any failure.
bool readInt(const char* text, int& out) {
  std::int64_t v = 0;
  if (!readInt64(text, v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

// What a task element holds besides its two texts: names, indentation and numbers.
constexpr std::size_t kTaskElementBytes = 512;
// The root element with its three numbers, and room for a declaration or a final line end.
constexpr std::size_t kTaskFileHeadBytes = 1024;
// An escaped character of a text is at most this many characters in the file ("&quot;").
constexpr std::size_t kEscapedCharBytes = 6;

}  // namespace

// saver_ is built from taskFilePath_, so taskFilePath_ must be declared before saver_ to be set by
// then.
CDownloadTaskManager::CDownloadTaskManager(std::string url, std::string localPath,
                                           std::string taskFilePath)
    : taskFilePath_(std::move(taskFilePath)),
      url_(std::move(url)),
      localPath_(std::move(localPath)),
      saver_(taskFilePath_) {}

// Returns a copy under the URL lock, because getContentLength may rewrite url_ while other threads
// read it.
std::string CDownloadTaskManager::url() const {
  std::lock_guard<std::mutex> lock(urlMutex_);
  return url_;
}

// plannedTasks_ mirrors the size of allList_ and must be refreshed after each change to that list.
void CDownloadTaskManager::noteListChange() {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  plannedTasks_ = static_cast<int>(allList_.size());
}

// Sends up to kMaxProbePasses HEAD requests, following each Location by rewriting url_. Each pass
// that carries CDN headers overwrites cdnText. With Cloudflare headers the text is the part of
// CF-RAY after its dash, a slash, and the cache status; otherwise it is the X-Cache value. The
// size comes from the last response: the total after the slash of Content-Range, else
// Content-Length, and 0 if neither is present or the value is negative.
std::int64_t CDownloadTaskManager::getContentLength(CURLcode& code, std::string& cdnText) {
  code = CURLE_OK;
  CLibcurlTool curl;
  std::string header;
  for (int pass = 1; pass <= kMaxProbePasses; ++pass) {
    long httpCode = 0;
    LOG(INFO) << "befor getContentLength GetHeader";
    code = curl.httpHead(url(), header, httpCode);
    LOG(INFO) << "after getContentLength GetHeader";

    std::size_t ray = HeaderText::find(header, "CF-RAY:");
    std::size_t cache = HeaderText::find(header, "CF-Cache-Status:");
    std::size_t xcache = HeaderText::find(header, "X-Cache:");
    std::string rayLine = ray == std::string::npos ? std::string() : HeaderText::lineFrom(header, ray);
    // The dash search starts at offset 7, past "CF-RAY:", so "CF-RAY: 8a1b-AMS" gives the node
    // "AMS".
    std::size_t dash = rayLine.size() > 7 ? rayLine.find('-', 7) : std::string::npos;
    if (cache != std::string::npos && dash != std::string::npos) {
      std::string status = headerValue(header, cache);
      std::string node = rayLine.substr(dash + 1);
      cdnText = node + "/" + status;
      LOG(INFO) << " Cdn result: " << status << ", " << node;
      EngineEvents::raise(flow::category::kDownload, flow::step::kCdnStatus, cdnText);
    } else if (xcache != std::string::npos) {
      cdnText = headerValue(header, xcache);
      LOG(INFO) << " Cdn result: " << cdnText;
      EngineEvents::raise(flow::category::kDownload, flow::step::kCdnStatus, cdnText);
    }

    std::size_t location = HeaderText::find(header, "Location:");
    if (location == std::string::npos) break;
    std::string next = headerValue(header, location);
    std::size_t back = next.find("back_url=");
    if (back != std::string::npos) next = next.substr(back + 9);
    {
      std::lock_guard<std::mutex> lock(urlMutex_);
      url_ = resolveUrl(url_, next);
    }
    // Gives up with size 0 if libcurl reports too many redirects on the tenth pass or later, or if
    // the final pass still answered with a Location.
    if ((code == CURLE_TOO_MANY_REDIRECTS && pass >= 10) || pass == kMaxProbePasses) {
      LOG(INFO) << " Get Contentlength = " << 0 << ", error CURLE_TOO_MANY_REDIRECTS";
      return 0;
    }
  }

  std::int64_t size = 0;
  std::size_t range = HeaderText::find(header, "Content-Range:");
  std::size_t length = HeaderText::find(header, "Content-Length:");
  // Content-Range is preferred because a ranged reply's Content-Length covers only the part;
  // "bytes 0-0/5000" gives 5000.
  if (range != std::string::npos) {
    std::string line = HeaderText::lineFrom(header, range);
    std::size_t slash = line.find('/');
    if (slash != std::string::npos) size = HeaderText::parseDecimal(line.substr(slash + 1));
  } else if (length != std::string::npos) {
    size = HeaderText::parseDecimal(headerValue(header, length));
  }
  if (size < 0) size = 0;
  LOG(INFO) << " Get Contentlength = " << size;
  return size;
}

// One task per whole kSegmentSize, with the remainder joining the last task. A size below one
// segment still gets one task.
std::int64_t CDownloadTaskManager::planTasks(std::int64_t size) {
  std::int64_t n = size / kSegmentSize;
  return n == 0 ? 1 : n;
}

// With segment size S and a file of 2.5S, n = 2. Task 1 spans 0..S-1; task 2 starts at S and
// records EndPos = size, which lastByte reads as 2.5S-1.
void CDownloadTaskManager::makePlan(std::int64_t size, const std::string& cdnText) {
  std::int64_t n = planTasks(size);
  std::string remote = url();
  for (std::int64_t k = 1; k <= n; ++k) {
    auto task = std::make_shared<CDownloadTask>();
    task->id = static_cast<int>(k);
    task->StartPos = (k - 1) * kSegmentSize;
    task->EndPos = k == n ? size : k * kSegmentSize - 1;
    // Positions start at StartPos, so downloadedBytes counts zero for a fresh plan.
    task->DownloadedPos = task->StartPos;
    task->RemotePath = remote;
    task->LocalPath = localPath_;
    task->ContentLength = size;
    task->probeCdnText = cdnText;
    addTask(task);
  }
  TasksCount = static_cast<int>(n);
  noteListChange();
}

// Probes up to five times, 100 ms apart. It builds a five-slot record such as
// "error:28/Success/Null/Null/Null", which is logged and, when a label is given, raised as an
// event.
EnumErrorCode CDownloadTaskManager::generateDownloadTask(bool, const std::string& label) {
  std::string records[5];
  std::int64_t size = 0;
  CURLcode code = CURLE_OK;
  std::string cdnText;
  int i = 0;
  for (; i < 5; ++i) {
    size = getContentLength(code, cdnText);
    if (size > 0) {
      records[i] = "Success";
      ++i;
      break;
    }
    records[i] = "error:" + std::to_string(static_cast<int>(code));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (; i < 5; ++i) records[i] = "Null";
  std::string summary =
      records[0] + "/" + records[1] + "/" + records[2] + "/" + records[3] + "/" + records[4];
  if (!label.empty()) EngineEvents::raise(flow::category::kOther, flow::measure::kSizeProbes, summary);
  LOG(INFO) << " GetSize: " << label << ", " << summary;
  if (size <= 0) {
    LOG(INFO) << " [Error]: " << "Get ContentLength Fail, tried 5 times";
    // Only the code of the last probe decides between the two errors.
    return code == CURLE_TOO_MANY_REDIRECTS ? EC_TOO_MANY_REDIRECTS : EC_NO_LENGTH;
  }
  // The plan holds one task per MiB: a size no volume here can hold (a lying server) would
  // exhaust memory in the plan long before the target's allocation failed.
  if (!fitsOnVolume(size)) {
    LOG(INFO) << " [Error]: " << "no room for " << size << " bytes at " << localPath_;
    return EC_FILE_OPEN;
  }
  ContentLength = size;
  makePlan(size, cdnText);
  planIsNew_ = true;
  return EC_OK;
}

// The space the target already occupies is subtracted, since only the difference must be free: 10
// GiB wanted with 4 GiB held needs 6 GiB free.
bool CDownloadTaskManager::fitsOnVolume(std::int64_t size) const {
  std::optional<std::int64_t> free = platform::freeSpace(localPath_);
  if (!free) return true;  // unknown: sizing the target will tell
  // A negative size from fileSize counts as nothing held.
  std::int64_t held = std::max<std::int64_t>(platform::fileSize(localPath_), 0);
  return size - held <= *free;
}

// At most five attempts, 100 ms apart. Returns the last size, which may be 0.
std::int64_t CDownloadTaskManager::probeSize(CURLcode& code) {
  std::string cdnText;
  for (int attempt = 1;; ++attempt) {
    std::int64_t size = getContentLength(code, cdnText);
    if (size > 0 || attempt == 5) return size;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Upper bound on the task file of a plan this size: the head, plus per planned task the fixed
// element bytes and the URL and local path at the longest escape per character. E.g. 3 tasks, a
// 100-character URL and a 50-character path give 1024 + 3 * (512 + 6*150) = 5260 bytes. The result
// is capped at half the range of size_t.
std::size_t CDownloadTaskManager::taskFileLimit(std::int64_t size, std::size_t urlLength) const {
  std::uint64_t perTask =
      kTaskElementBytes + kEscapedCharBytes * (static_cast<std::uint64_t>(urlLength) + localPath_.size());
  std::uint64_t limit = kTaskFileHeadBytes + static_cast<std::uint64_t>(planTasks(size)) * perTask;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(limit, std::numeric_limits<std::size_t>::max() / 2));
}

EnumErrorCode CDownloadTaskManager::loadDownloadTask(bool cdn, const std::string& label) {
  planIsNew_ = false;
  if (!taskFileExists()) return generateDownloadTask(cdn, label);
  // The size comes first: a task file is read only as far as a plan of that size can need,
  // and a size that cannot be found says nothing against the progress the file records.
  std::size_t urlLength = url().size();
  CURLcode code = CURLE_OK;
  std::int64_t size = probeSize(code);
  if (size <= 0) {
    LOG(INFO) << " [Error]: " << "Get ContentLength Fail, tried 5 times";
    return code == CURLE_TOO_MANY_REDIRECTS ? EC_TOO_MANY_REDIRECTS : EC_NO_LENGTH;
  }
  // The probe may have followed redirects to a different URL. The larger of the two lengths is
  // kept so the limit covers a file written under either.
  urlLength = std::max(urlLength, url().size());
  // A file that is too long, unreadable or not XML adds no tasks, and layoutMatchesPlan then
  // rejects the plan.
  readTaskFile(taskFileLimit(size, urlLength), planTasks(size));
  if (validateTasks(size) == EC_OK) {
    LOG(INFO) << " Load tasks from file success!";
    return EC_OK;
  }
  LOG(INFO) << " taskinfo file error";
  // The rejected tasks and numbers are cleared first, so none of them mix into the fresh plan.
  resetTasks();
  return generateDownloadTask(cdn, label);
}

std::string CDownloadTaskManager::taskFileText() const {
  bool claimsData = false;
  return taskFileText(claimsData);
}

// claimsData becomes true once any task has advanced past its start, which tells the saver that
// the file records downloaded bytes.
std::string CDownloadTaskManager::taskFileText(bool& claimsData) const {
  // Written straight as text, in the layout (and with the escapes) of tinyxml2's printer, which
  // reads it back: building a document of a few thousand elements held up the driver at every
  // save.
  claimsData = false;
  std::string out;
  auto add = [&out](const char* indent, const char* name, const std::string& text) {
    out.append(indent).append("<").append(name).append(">");
    // Only &, < and > are escaped. Quotes are left as they are, which element text allows.
    for (char c : text) {
      if (c == '&')
        out.append("&amp;");
      else if (c == '<')
        out.append("&lt;");
      else if (c == '>')
        out.append("&gt;");
      else
        out.push_back(c);
    }
    out.append("</").append(name).append(">\n");
  };
  const char* outer = "    ";
  const char* inner = "        ";
  // The list lock is held for the whole walk, so no task is added or removed while the text is
  // being written.
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  // Only an estimate to limit regrowth; longer text simply reallocates.
  out.reserve(256 + allList_.size() * (400 + 2 * url().size() + localPath_.size()));
  out.append("<TaskInfo>\n");
  add(outer, "TasksCount", std::to_string(TasksCount));
  add(outer, "ContentLength", std::to_string(ContentLength.load()));
  add(outer, "DownloadTime", std::to_string(DownloadTime.load()));
  for (const auto& base : allList_) {
    auto t = asDownloadTask(base);
    out.append(outer).append("<Task>\n");
    add(inner, "StartPos", std::to_string(t->StartPos));
    add(inner, "EndPos", std::to_string(t->EndPos));
    std::int64_t pos = t->DownloadedPos.load();
    if (pos > t->StartPos) claimsData = true;
    add(inner, "DownloadedPos", std::to_string(pos));
    add(inner, "RemotePath", t->RemotePath);
    add(inner, "LocalPath", t->LocalPath);
    add(inner, "TaskStatus", std::to_string(t->status.load()));
    add(inner, "TaskId", std::to_string(t->id.load()));
    add(inner, "RequestTimes", std::to_string(t->RequestTimes.load()));
    out.append(outer).append("</Task>\n");
  }
  out.append("</TaskInfo>\n");
  return out;
}

bool CDownloadTaskManager::hasPlan() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  return !allList_.empty();
}

// Always returns 1, whether or not anything was written.
int CDownloadTaskManager::saveTaskFile() {
  // Without a plan there is nothing to resume; keep whatever an earlier run left.
  if (!hasPlan()) return 1;
  bool claimsData = false;
  std::string text = taskFileText(claimsData);
  saver_.save(text, claimsData);
  return 1;
}

void CDownloadTaskManager::saveTaskFileLater() {
  if (!hasPlan()) return;
  bool claimsData = false;
  std::string text = taskFileText(claimsData);
  // The snapshot is built now, under the list lock, on the caller's thread; the saver then owns
  // the text.
  saver_.saveLater(std::move(text), claimsData);
}

void CDownloadTaskManager::finishSaves() { saver_.finish(); }

void CDownloadTaskManager::setDataFlush(std::function<bool()> flush,
                                        std::function<void()> startFlush) {
  saver_.setDataFlush(std::move(flush), std::move(startFlush));
}

// Only text that readInt64 or readInt accepts is stored; a field that fails keeps its earlier or
// default value. RequestTimes is written but not read back, so restored tasks start with zero
// requests.
void CDownloadTaskManager::parseTaskFile(const std::string& text, std::int64_t maxTasks) {
  tinyxml2::XMLDocument doc;
  // A bad_alloc while parsing an oversized document abandons the file instead of propagating.
  try {
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
  } catch (const std::bad_alloc&) {
    return;
  }
  auto* root = doc.RootElement();
  if (!root) return;
  std::int64_t tasks = 0;
  for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    std::string name = e->Name();
    if (name == "TasksCount") {
      readInt(e->GetText(), TasksCount);
    } else if (name == "ContentLength" || name == "DownloadTime") {
      std::int64_t v = 0;
      if (readInt64(e->GetText(), v)) (name == "ContentLength" ? ContentLength : DownloadTime) = v;
    } else if (name == "Task") {
      // More tasks than a plan can have: no plan at all, and no memory spent on the rest.
      if (++tasks > maxTasks) {
        // The tasks already added from this file are dropped too, so an over-long list leaves no
        // plan at all.
        clearTasks();
        break;
      }
      auto t = std::make_shared<CDownloadTask>();
      for (auto* f = e->FirstChildElement(); f; f = f->NextSiblingElement()) {
        std::string field = f->Name();
        std::int64_t v = 0;
        int iv = 0;
        const char* s = f->GetText();
        if (field == "StartPos" && readInt64(s, v)) t->StartPos = v;
        if (field == "EndPos" && readInt64(s, v)) t->EndPos = v;
        if (field == "DownloadedPos" && readInt64(s, v)) t->DownloadedPos = v;
        if (field == "RemotePath") t->RemotePath = s ? s : "";
        if (field == "LocalPath") t->LocalPath = s ? s : "";
        if (field == "TaskStatus" && readInt(s, iv)) t->status = iv;
        if (field == "TaskId" && readInt(s, iv)) t->id = iv;
      }
      // Each restored task takes the file-level ContentLength read so far; the written layout puts
      // that element before every Task.
      if (t->ContentLength == 0) t->ContentLength = ContentLength.load();
      // "Done" is believed only together with a write position past the segment's end.
      if (t->status.load() == TASK_DONE && !t->isComplete()) t->status = TASK_NEW;
      // Any other status, running included, becomes failed, so only done, new and failed survive a
      // restore.
      if (t->status.load() != TASK_DONE && t->status.load() != TASK_NEW) t->status = TASK_FAILED;
      addTask(t);
    }
  }
  noteListChange();
}

int CDownloadTaskManager::readTaskFile(std::size_t maxBytes, std::int64_t maxTasks) {
  // Longer than any plan of the size can be: not read at all.
  std::int64_t length = platform::fileSize(taskFilePath_);
  // A negative size means the file could not be sized. That case and an over-limit file both skip
  // the read, leaving the task list as it was.
  if (length < 0 || static_cast<std::uint64_t>(length) > maxBytes) return 1;
  auto text = platform::readFile(taskFilePath_, maxBytes);
  if (text) parseTaskFile(*text, maxTasks);
  return 1;
}

// Every figure is compared with the plan's own, computed from the segment's index and the
// probed size, so no number of the file takes part in any arithmetic.
bool CDownloadTaskManager::layoutMatchesPlan(std::int64_t size) const {
  std::int64_t n = planTasks(size);
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  // Both the list and the recorded TasksCount must equal the planned count.
  if (static_cast<std::int64_t>(allList_.size()) != n || TasksCount != n) return false;
  for (std::int64_t i = 0; i < n; ++i) {
    auto t = asDownloadTask(allList_[static_cast<std::size_t>(i)]);
    std::int64_t start = i * kSegmentSize;
    if (t->id.load() != i + 1 || t->StartPos != start) return false;
    if (t->EndPos != (i + 1 == n ? size : start + kSegmentSize - 1)) return false;
    if (t->ContentLength != size) return false;
    std::int64_t pos = t->DownloadedPos.load();
    // A write position may run from StartPos to one past the last byte. For the last segment of a
    // 2.5S file, 2.5S is complete and 2.5S+1 is rejected.
    if (pos < t->StartPos || pos > t->lastByte() + 1) return false;
  }
  return true;
}

int CDownloadTaskManager::validateTasks(std::int64_t size) {
  // A changed size is reported apart from a broken layout.
  if (size != ContentLength.load()) return EC_LENGTH_CHANGED;
  // Positions that are not the plan of this size, or a target that is not this size, cannot
  // say which bytes are on disk.
  if (!layoutMatchesPlan(size)) return EC_TASKS_INVALID;
  // The target must already exist at exactly this size.
  if (platform::fileSize(localPath_) != size) return EC_TASKS_INVALID;
  return EC_OK;
}

bool CDownloadTaskManager::taskFileExists() const { return platform::canRead(taskFilePath_); }

int CDownloadTaskManager::resetTasks() {
  clearTasks();
  ContentLength = 0;
  DownloadTime = 0;
  noteListChange();
  return 1;
}

std::int64_t CDownloadTaskManager::downloadedBytes() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  // Checked: a task file that was not believed may still hold any numbers.
  std::int64_t sum = 0;
  for (const auto& base : allList_) {
    auto t = asDownloadTask(base);
    std::int64_t part = 0;
    // A position behind its start, or a difference that overflows, counts as nothing. The sum
    // saturates at the int64 maximum.
    if (__builtin_sub_overflow(t->DownloadedPos.load(), t->StartPos, &part) || part < 0) part = 0;
    if (__builtin_add_overflow(sum, part, &sum)) return std::numeric_limits<std::int64_t>::max();
  }
  return sum;
}

int CDownloadTaskManager::totalRequestTimes() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  int sum = 0;
  // Sums the attempts of every task in the plan, not only the running ones.
  for (const auto& base : allList_) sum += asDownloadTask(base)->RequestTimes.load();
  return sum;
}

std::int64_t CDownloadTaskManager::addDownloadTime(std::int32_t ms) {
  // The time read from a task file may be anything; it saturates instead of wrapping.
  std::int64_t before = DownloadTime.load();
  std::int64_t after = 0;
  // Saturates instead of wrapping: INT64_MAX - 5 plus 10 ms stays INT64_MAX.
  if (__builtin_add_overflow(before, static_cast<std::int64_t>(ms), &after))
    after = ms > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  DownloadTime = after;
  return after;
}

// Starts from the task getNextTask returns and appends pending tasks with the next ids, one at a
// time, while each is untouched and on the same URL, up to length segments. Each task taken is
// moved from pending to active as running. A whole-file task is never extended. With tasks 3, 4
// and 6 pending, a first task of 3 and length 4 give 3 and 4.
std::shared_ptr<CSegmentRun> CDownloadTaskManager::getNextRun(int length) {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  auto first = getNextTask();
  if (!first) return nullptr;
  std::vector<std::shared_ptr<CDownloadTask>> segments{asDownloadTask(first)};
  while (static_cast<int>(segments.size()) < length && !segments.back()->wholeFile) {
    int next = segments.back()->id.load() + 1;
    const std::string& remote = segments.front()->RemotePath;
    auto it = std::find_if(pendingList_.begin(), pendingList_.end(), [&](const auto& t) {
      auto d = asDownloadTask(t);
      return d->id.load() == next && d->DownloadedPos.load() == d->StartPos &&
             d->RemotePath == remote;
    });
    if (it == pendingList_.end()) break;
    auto task = *it;
    pendingList_.erase(it);
    task->status = TASK_RUNNING;
    activeList_.push_back(task);
    segments.push_back(asDownloadTask(task));
  }
  return std::make_shared<CSegmentRun>(std::move(segments));
}

// Replaces the plan with one task for the whole file at the current URL. It keeps the first task's
// probe CDN text, and EndPos = size makes lastByte size - 1.
void CDownloadTaskManager::planWholeFile() {
  std::int64_t size = ContentLength.load();
  std::string probe;
  {
    // The probe text is copied before clearTasks empties the list.
    std::lock_guard<std::recursive_mutex> lock(listMutex_);
    if (!allList_.empty()) probe = asDownloadTask(allList_.front())->probeCdnText;
  }
  clearTasks();
  auto task = std::make_shared<CDownloadTask>();
  task->id = 1;
  task->StartPos = 0;
  task->EndPos = size;
  task->DownloadedPos = 0;
  task->RemotePath = url();
  task->LocalPath = localPath_;
  task->ContentLength = size;
  task->probeCdnText = probe;
  task->wholeFile = true;
  addTask(task);
  TasksCount = 1;
  noteListChange();
}

// Formats the header CDN texts of active tasks as "T(probe);C(a;b;)", e.g.
// "T(AMS/HIT);C(AMS/HIT;FRA/MISS;)", taking probe from the last active task. Returns "" when no
// active task has header text.
std::string CDownloadTaskManager::cdnSummary() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  std::string list, probe;
  for (const auto& base : activeList_) {
    auto t = asDownloadTask(base);
    std::string text = t->headerCdnText();
    if (!text.empty()) list += text + ";";
    probe = t->probeCdnText;
  }
  if (list.empty()) return {};
  return "T(" + probe + ");C(" + list + ")";
}
