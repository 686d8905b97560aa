#include "CDownloadThread.h"

#include <easylogging++.h>

#include <algorithm>
#include <mutex>

#include "HeaderText.h"

CDownloadThread::CDownloadThread(std::shared_ptr<platform::NamedMutex> ownerData,
                                 std::shared_ptr<platform::SharedFile> file,
                                 std::shared_ptr<DownloadSignals> signals)
    : CThread(std::move(ownerData)),
      file_(std::move(file)),
      signals_(std::move(signals)),
      m_pCurl(std::make_unique<CLibcurlTool>()) {
  if (!m_pCurl->hasHandle()) LOG(INFO) << "  m_pCurl init error !!!";
}

std::shared_ptr<CSegmentRun> CDownloadThread::segmentRun() const {
  return std::dynamic_pointer_cast<CSegmentRun>(currentTask_);
}

std::shared_ptr<CDownloadTask> CDownloadThread::task() const {
  auto run = segmentRun();
  return run ? run->current() : nullptr;
}

int CDownloadThread::taskId() const {
  auto t = task();
  return t ? t->id.load() : 0;
}

bool CDownloadThread::requestsWholeFile() const {
  auto t = task();
  return t && t->wholeFile;
}

long CDownloadThread::requestSeconds() const {
  return requestsWholeFile() ? 0L : 20L * gate_.segments;
}

bool CDownloadThread::stopRequested() const { return signals_->stopping.load(); }

int CDownloadThread::run() {
  auto run = segmentRun();
  if (!run) return 1;
  auto t = run->current();
  // Without ranges a broken transfer cannot be continued: it starts again from the beginning.
  if (t && t->wholeFile && !t->isComplete()) t->DownloadedPos = t->StartPos;
  while (t && t->isComplete()) {
    t->status = TASK_DONE;
    t = run->advance();
  }
  if (!t) return 1;
  gate_ = Gate{};
  gate_.from = t->DownloadedPos.load();
  gate_.to = run->lastSegment()->lastByte();
  gate_.segments = run->segmentsLeft();
  gathered_.clear();
  run->noteRequest();
  CURLcode code =
      m_pCurl->httpDownloadContent(t->RemotePath, gate_.from, gate_.to, t->ContentLength, this);
  // What arrived before a failure is as good as any other byte of the response.
  writeGathered();
  finishRun(*run, code);
  return 1;
}

void CDownloadThread::finishRun(CSegmentRun& run, CURLcode code) {
  auto t = run.current();
  if (!t) {
    // Every segment is complete. A request cut where the driver moved the run's end is fine; a
    // response that went on past what was asked counts as a failed request, as it always did.
    if (code == CURLE_OK || run.wasShortened()) return;
    t = run.lastSegment();
    t->RequestTimes++;
    t->status = TASK_FAILED;
    return;
  }
  // Broken inside the run (or its last bytes not written): the segment it broke in failed,
  // those after it go back untouched.
  for (auto& rest : run.close()) rest->status = TASK_NEW;
  t->RequestTimes++;
  t->status = TASK_FAILED;
}

void CDownloadThread::becameIdle() {
  // Only now can the driver recycle this thread: woken earlier, it would find it still busy
  // and wait out its pace before handing out the next run.
  signals_->workerDone.set();
}

void CDownloadThread::noteCdn(CDownloadTask& t, std::string_view value, bool prepend) {
  std::string old = t.headerCdnText();
  std::string text;
  if (old.empty())
    text = std::string(value);
  else if (prepend)
    text = std::string(value) + "/" + old;
  else
    text = old + "/" + std::string(value);
  if (text == t.probeCdnText) text.clear();
  t.setHeaderCdnText(text);
}

bool CDownloadThread::onContentRange(std::string_view line) {
  auto t = task();
  std::string text = HeaderText::lineFrom(line, 0);
  std::size_t slash = text.rfind('/');
  if (slash == std::string::npos) {
    LOG(INFO) << " HeaderCallback error2: " << text;
    return false;
  }
  std::int64_t total = HeaderText::parseDecimal(std::string_view(text).substr(slash + 1));
  if (total != t->ContentLength) {
    LOG(INFO) << " HeaderCallback error1: " << t->ContentLength << " != " << text;
    return false;
  }
  // "Content-Range: bytes START-END/TOTAL": the response must start where this request asked.
  std::size_t colon = text.find(':');
  std::string_view value = std::string_view(text).substr(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (HeaderText::startsWith(value, "bytes")) value.remove_prefix(5);
  std::size_t dash = value.find('-');
  std::int64_t end = dash == value.npos ? -1 : HeaderText::parseDecimal(value.substr(dash + 1));
  gate_.rangeOk = HeaderText::parseDecimal(value) == gate_.from && end >= gate_.from;
  gate_.declaredEnd = end;
  return true;
}

bool CDownloadThread::onHeadersEnd() {
  int s = gate_.status;
  if (s < 200 || (s >= 300 && s < 400)) return true;  // interim or followed redirect
  auto t = task();
  if (t->wholeFile) {
    gate_.accepted = (s == 200 && gate_.from == 0) || (s == 206 && gate_.rangeOk);
  } else {
    gate_.accepted = s == 206 && gate_.rangeOk;
    if (s == 200 && !signals_->sawPartial.load()) signals_->rangesRefused = true;
  }
  // Bytes in any encoding but the file's own would be written as they come.
  if (gate_.encoded) {
    LOG(INFO) << " HeaderCallback error3: encoded body";
    gate_.accepted = false;
  }
  if (gate_.accepted && s == 206) signals_->sawPartial = true;
  return gate_.accepted;
}

bool CDownloadThread::onHeaderLine(std::string_view line) {
  auto t = task();
  if (!t || t->ContentLength == 0) return true;
  if (HeaderText::startsWith(line, "HTTP/")) {
    // A new response (after a redirect or an interim one): nothing of the one before counts.
    Gate next;
    next.from = gate_.from;
    next.to = gate_.to;
    next.segments = gate_.segments;
    std::size_t blank = line.find(' ');
    next.status = blank == line.npos ? 0 : static_cast<int>(std::max<std::int64_t>(
                                               0, HeaderText::parseDecimal(line.substr(blank + 1))));
    gate_ = next;
    return true;
  }
  if (HeaderText::startsWith(line, "Content-Encoding:")) {
    std::string value = HeaderText::lineFrom(line, 17);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    gate_.encoded = !value.empty() && !HeaderText::startsWith(value, "identity");
    return true;
  }
  if (line == "\r\n" || line == "\n") return onHeadersEnd();
  if (HeaderText::startsWith(line, "CF-RAY:")) {
    std::string text = HeaderText::lineFrom(line, 0);
    std::size_t dash = text.find('-', 7);
    if (dash != std::string::npos) {
      gate_.cdnNotes.emplace_back(text.substr(dash + 1), true);
      noteCdn(*t, gate_.cdnNotes.back().first, true);
    }
    return true;
  }
  if (HeaderText::startsWith(line, "CF-Cache-Status:")) {
    std::string status = HeaderText::lineFrom(line, 16);
    status.erase(0, status.find_first_not_of(' '));
    gate_.cdnNotes.emplace_back(status, false);
    noteCdn(*t, status, false);
    return true;
  }
  if (HeaderText::startsWith(line, "Content-Range:")) return onContentRange(line);
  return true;
}

namespace {
constexpr std::size_t kWriteBlock = 256 * 1024;
}  // namespace

bool CDownloadThread::writeGathered() {
  auto t = task();
  if (!t || gathered_.empty()) return true;
  std::size_t written = 0;
  {
    std::lock_guard<platform::NamedMutex> lock(*ownerData_);
    std::int64_t pos = t->DownloadedPos.load();
    written = file_->writeAt(gathered_.data(), gathered_.size(), pos);
    t->DownloadedPos = pos + static_cast<std::int64_t>(written);
  }
  bool whole = written == gathered_.size();
  if (!whole) {
    LOG(INFO) << " Thread: " << t->id.load() << " Write Error. Task id\xEF\xBC\x9A" << t->id.load()
              << " Download to:" << t->DownloadedPos.load() << " Receive:" << gathered_.size()
              << " Write:" << written << " Task EndPos:" << t->EndPos;
  }
  gathered_.clear();
  return whole;
}

std::size_t CDownloadThread::roomIn(const CDownloadTask& t) const {
  // Never past the segment, nor past what the response said it holds.
  std::int64_t last = t.lastByte();
  if (gate_.status == 206) last = std::min(last, gate_.declaredEnd);
  std::int64_t room =
      last + 1 - t.DownloadedPos.load() - static_cast<std::int64_t>(gathered_.size());
  return room <= 0 ? 0 : static_cast<std::size_t>(room);
}

std::size_t CDownloadThread::onBody(const char* data, std::size_t bytes) {
  auto run = segmentRun();
  if (!run || !gate_.accepted) return 0;
  auto t = run->current();
  if (!t) return 0;
  if (gathered_.capacity() < kWriteBlock) gathered_.reserve(kWriteBlock);
  std::size_t done = 0;
  while (done < bytes) {
    std::size_t n = std::min(roomIn(*t), bytes - done);
    if (gathered_.size() + n > kWriteBlock && !writeGathered()) break;
    gathered_.append(data + done, n);
    done += n;
    if (roomIn(*t) > 0) break;  // the segment takes more: all of this went into it
    // The segment, or what the response declares, ends here: its bytes go to the file now.
    if (!writeGathered() || !t->isComplete()) break;
    t->status = TASK_DONE;
    t = run->advance();
    if (!t) break;  // the run ends here; the rest of the response is not ours
    for (const auto& [value, prepend] : gate_.cdnNotes) noteCdn(*t, value, prepend);
  }
  run->noteBytes(done);
  return done;
}

size_t downloadFunc(char* data, size_t size, size_t count, void* userData) {
  auto* thread = static_cast<CDownloadThread*>(userData);
  if (!thread || !data) return 0;
  return thread->onBody(data, size * count);
}
