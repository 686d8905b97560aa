/*
 * Unit tests for the download engine's task queue, thread pool and segment plan. The queue tests
 * drive CTaskManager and a CThreadManager subclass directly with hand-made tasks. The plan tests
 * build a CDownloadTaskManager against a TestFileServer that answers its size probe. They check
 * the segments it plans, the task file it writes and reads back, which task files it rejects, the
 * order of data flush and task file write, and how the probe treats redirects, non-HTTP schemes
 * and failing answers. In each PlanTest, makeSource must run before manager(), so the probe finds
 * a file of the planned size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "src/CDownloadTaskManager.h"
#include "src/CThreadManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceFile.h"
#include "tests/support/TestFileServer.h"

namespace {

// The segment size: 1048576 bytes is 2^20.
constexpr std::int64_t MiB = 1048576;

// Only id and status are set, so each queue test controls exactly which status a task enters the
// queue with.
std::shared_ptr<CTask> taskWith(int id, int status) {
  auto t = std::make_shared<CTask>();
  t->id = id;
  t->status = status;
  return t;
}

TEST(TaskQueueTest, QueueRulesForDoneRunningAndFailedTasks) {
  CTaskManager queue;
  EXPECT_TRUE(queue.allTasksDone());
  EXPECT_FALSE(queue.hasUnfinishedTasks());
  // A null task is refused with 0 rather than queued, and the empty queue stays both all-done and
  // without unfinished work.
  EXPECT_EQ(queue.addTask(nullptr), 0);

  queue.addTask(taskWith(1, TASK_DONE));  // straight to the active list
  EXPECT_FALSE(queue.hasPendingTasks());
  EXPECT_FALSE(queue.hasUnfinishedTasks());
  queue.addTask(taskWith(2, TASK_NEW));
  queue.addTask(taskWith(3, TASK_RUNNING));  // as loaded: waits like any unfinished task
  // Tasks come out in the order they were added, and getNextTask marks the one it hands out
  // TASK_RUNNING, as the next checks show.
  auto first = queue.getNextTask();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 2);
  EXPECT_EQ(first->status, TASK_RUNNING);
  auto second = queue.getNextTask();
  EXPECT_EQ(second->id, 3);
  // Both unfinished tasks have been handed out, so the queue has nothing left to give.
  EXPECT_FALSE(queue.getNextTask());

  // The test holds the same shared CTask the queue handed out, so setting the status here is what
  // the queue sees.
  second->status = TASK_FAILED;
  // Only status decides: task 2 is still TASK_RUNNING and is not requeued, so the next getNextTask
  // yields only task 3.
  queue.requeueFailedTasks();  // the running one stays, the failed one goes back
  auto again = queue.getNextTask();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, 3);
  EXPECT_FALSE(queue.getNextTask());
  // Running tasks count as unfinished even when nothing is pending, which keeps a caller's loop
  // going until they report done.
  EXPECT_TRUE(queue.hasUnfinishedTasks());
  first->status = TASK_DONE;
  again->status = TASK_DONE;
  // Once every task handed out is marked TASK_DONE through the shared pointers, both queries flip,
  // with no call to the queue in between.
  EXPECT_TRUE(queue.allTasksDone());
  EXPECT_FALSE(queue.hasUnfinishedTasks());
}

// A pool thread whose run() finishes its current task at once, so the pool test measures only how
// tasks are handed out and threads recycled.
class CountingThread : public CThread {
public:
  using CThread::CThread;
  int run() override {
    currentTask_->status = TASK_DONE;
    return 1;
  }
};

// createThreads hands every new thread the pool's sharedMutex_ and returns the total thread count
// in handleList_, which is 2 after the first call of 2.
class CountingPool : public CThreadManager {
public:
  int createThreads(int count) override {
    for (int i = 0; i < count; ++i) adopt(std::make_shared<CountingThread>(sharedMutex_));
    return static_cast<int>(handleList_.size());
  }
};

TEST(TaskQueueTest, PoolRunsTasksOnItsThreadsAndRefusesWhenNoneIsFree) {
  CountingPool pool;
  ASSERT_EQ(pool.createThreads(2), 2);
  CTaskManager queue;
  for (int i = 1; i <= 5; ++i) queue.addTask(taskWith(i, TASK_NEW));
  // Each pass returns finished threads to the free set, puts failed tasks back, then hands out
  // pending tasks while a thread is free; the loop ends only when nothing is unfinished and no
  // thread is busy.
  while (queue.hasUnfinishedTasks() || pool.hasBusyThreads()) {
    pool.recycleThreads();
    queue.requeueFailedTasks();
    while (queue.hasPendingTasks() && pool.hasFreeThreads())
      pool.giveTaskToAThreadTodo(queue.getNextTask());
    // With both threads busy, a further task must be refused with 0 and keep TASK_NEW, so the
    // caller still owns it and can offer it again.
    if (!pool.hasFreeThreads()) {
      auto extra = taskWith(99, TASK_NEW);
      EXPECT_EQ(pool.giveTaskToAThreadTodo(extra), 0);
      EXPECT_EQ(extra->status, TASK_NEW);
    }
    // Gives the pool's threads time to run and finish their tasks before the next pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(queue.allTasksDone());
  // stopThreads returns 1 once the two threads have ended, after every task is done.
  EXPECT_EQ(pool.stopThreads(), 1);
}

// Builds the oversized input for the "endless tasks" case: 200000 copies of one Task element.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A manager whose size probe goes to the fault server.
class PlanTest : public ::testing::Test {
protected:
  // ASSERTs inside this void helper end only the helper, so a failed write still lets the calling
  // test go on and report further failures.
  void makeSource(std::int64_t size) {
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(server_.put("file.bin", std::string(static_cast<std::size_t>(size), 'a')));
  }
  // The optional query steers how the test server answers; the target and task file are always
  // out.bin and out.bin.xml in the test's folder.
  std::unique_ptr<CDownloadTaskManager> manager(const std::string& query = "") {
    return std::make_unique<CDownloadTaskManager>(server_.url("file.bin", query),
                                                  dir_.file("out.bin"), dir_.file("out.bin.xml"));
  }
  TempDir dir_;
  TestFileServer server_;
};

// A source size with the (StartPos, EndPos) pairs its plan must contain.
struct PlanCase {
  std::int64_t size;
  std::vector<std::pair<std::int64_t, std::int64_t>> segments;
};

TEST_F(PlanTest, SegmentsAreWholeMebibytesWithTheRemainderInTheLast) {
  // Every segment but the last ends at start + MiB - 1, while the last ends at the file size
  // itself. For 5 MiB / 2 = 2621440 bytes, the half mebibyte left over joins the second segment,
  // from 1048576 to 2621440, rather than making a third.
  const PlanCase cases[] = {
      {1, {{0, 1}}},
      {MiB - 1, {{0, MiB - 1}}},
      {MiB, {{0, MiB}}},
      {2 * MiB, {{0, MiB - 1}, {MiB, 2 * MiB}}},
      {5 * MiB / 2, {{0, MiB - 1}, {MiB, 5 * MiB / 2}}},
  };
  for (const auto& c : cases) {
    makeSource(c.size);
    auto m = manager();
    ASSERT_EQ(m->generateDownloadTask(false, ""), EC_OK);
    EXPECT_EQ(m->TasksCount, static_cast<int>(c.segments.size()));
    // The search includes the newline and eight-space indent between StartPos and EndPos, so the
    // task file's layout is checked as well as its numbers.
    std::string xml = m->taskFileText();
    for (const auto& [start, end] : c.segments) {
      EXPECT_NE(xml.find("<StartPos>" + std::to_string(start) + "</StartPos>\n        <EndPos>" +
                         std::to_string(end) + "</EndPos>"),
                std::string::npos)
          << c.size << "\n" << xml;
    }
  }
}

// 3 MiB + 5 bytes plans three segments: 0 to 1048575, 1048576 to 2097151, and 2097152 to the size
// 3145733.
TEST_F(PlanTest, TaskFileRoundTripKeepsProgressButNotRequestCounts) {
  makeSource(3 * MiB + 5);
  auto m = manager();
  ASSERT_EQ(m->generateDownloadTask(false, ""), EC_OK);
  std::string xml = m->taskFileText();
  // Elements in the order readers of earlier versions expect.
  const char* order[] = {"<TaskInfo>", "<TasksCount>3</TasksCount>",
                         "<ContentLength>3145733</ContentLength>", "<DownloadTime>", "<Task>",
                         "<StartPos>", "<EndPos>", "<DownloadedPos>", "<RemotePath>",
                         "<LocalPath>", "<TaskStatus>", "<TaskId>", "<RequestTimes>"};
  // Each search starts where the previous element was found, so a missing element or one placed
  // before its predecessor fails.
  std::size_t at = 0;
  for (const char* e : order) {
    std::size_t found = xml.find(e, at);
    ASSERT_NE(found, std::string::npos) << e;
    at = found;
  }
  std::string edited = xml;
  // A new plan records each segment's DownloadedPos at its StartPos, so 1048576 is the second
  // segment, with nothing downloaded yet.
  auto pos = edited.find("<DownloadedPos>1048576</DownloadedPos>");
  ASSERT_NE(pos, std::string::npos);
  // 38 is the length of the whole element: 15 for the opening tag, 7 digits and 16 for the closing
  // tag.
  edited.replace(pos, 38, "<DownloadedPos>1500000</DownloadedPos>");
  // 15 covers the opening tag and its first digit, turning the first RequestTimes 0 into 9.
  edited.replace(edited.find("<RequestTimes>0"), 15, "<RequestTimes>9");
  auto loaded = manager();
  loaded->parseTaskFile(edited);
  // Progress is DownloadedPos minus StartPos summed over segments: 1500000 - 1048576 = 451424
  // bytes.
  EXPECT_EQ(loaded->downloadedBytes(), 1500000 - MiB);
  // Request counts are not read back, so the 9 written into the file is ignored.
  EXPECT_EQ(loaded->totalRequestTimes(), 0);
}

TEST_F(PlanTest, BadTaskFilesAreRejectedAndReplacedByANewPlan) {
  makeSource(3 * MiB + 5);
  auto good = manager();
  ASSERT_EQ(good->generateDownloadTask(false, ""), EC_OK);
  const std::string xml = good->taskFileText();
  // Replaces the first match only; when the pattern is absent the EXPECT_NE reports the case and
  // the unedited text is returned.
  auto edit = [&xml](const std::string& from, const std::string& to) {
    std::string s = xml;
    auto p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
  };
  // The label names the case in failure output; the text is written as the task file.
  struct BadCase {
    const char* what;
    std::string text;
  } cases[] = {
      {"not xml", "this is not xml <"},
      {"empty", ""},
      {"other size", edit("<ContentLength>3145733", "<ContentLength>3145734")},
      {"lying count", edit("<TasksCount>3", "<TasksCount>4")},
      {"negative start", edit("<StartPos>0</StartPos>", "<StartPos>-1</StartPos>")},
      {"overlap", edit("<EndPos>1048575</EndPos>", "<EndPos>1048600</EndPos>")},
      {"position past its segment", edit("<DownloadedPos>1048576</DownloadedPos>",
                                         "<DownloadedPos>2500000</DownloadedPos>")},
      {"position before its segment", edit("<DownloadedPos>1048576</DownloadedPos>",
                                           "<DownloadedPos>-5</DownloadedPos>")},
      {"out of order", edit("<TaskId>1</TaskId>", "<TaskId>2</TaskId>")},
      // Nothing a plan of this size needs is this long: not even read.
      {"padded", edit("</TaskInfo>", "<!--" + std::string(8 * MiB, 'x') + "--></TaskInfo>")},
      {"endless tasks", edit("</TaskInfo>", repeated("<Task><TaskId>1</TaskId></Task>", 200000) +
                                                "</TaskInfo>")},
      // Numbers at and past the ends of their types.
      {"lowest id", edit("<TaskId>1</TaskId>", "<TaskId>-2147483648</TaskId>")},
      {"id past int", edit("<TaskId>1</TaskId>", "<TaskId>4294967297</TaskId>")},
      {"highest end", edit("<EndPos>1048575</EndPos>", "<EndPos>9223372036854775807</EndPos>")},
      {"lowest start", edit("<StartPos>1048576</StartPos>",
                            "<StartPos>-9223372036854775808</StartPos>")},
      {"start past int64", edit("<StartPos>1048576</StartPos>",
                                "<StartPos>99999999999999999999</StartPos>")},
      {"highest position", edit("<DownloadedPos>1048576</DownloadedPos>",
                                "<DownloadedPos>9223372036854775807</DownloadedPos>")},
      {"lowest position", edit("<DownloadedPos>0</DownloadedPos>",
                               "<DownloadedPos>-9223372036854775808</DownloadedPos>")},
      {"highest length", edit("<ContentLength>3145733", "<ContentLength>9223372036854775807")},
  };
  // The target has the right size, so only the task file can be at fault.
  ASSERT_TRUE(dir_.write("out.bin", std::string(3 * MiB + 5, '\0')));
  // Each bad file must still load with EC_OK, fall back to a fresh plan, claim no progress, and
  // plan the three segments a 3 MiB + 5 byte source needs.
  for (const auto& c : cases) {
    // A capture per case, so the logged messages belong to this load only.
    LogCapture log;
    ASSERT_TRUE(dir_.write("out.bin.xml", c.text));
    auto m = manager();
    ASSERT_EQ(m->loadDownloadTask(false, ""), EC_OK) << c.what;
    EXPECT_TRUE(m->planIsNew()) << c.what;
    EXPECT_EQ(m->downloadedBytes(), 0) << c.what;
    // The "lying count" case claims 4 tasks; the fresh plan has the real 3.
    EXPECT_EQ(m->TasksCount, 4 - 1) << c.what;
    // The "not xml" and empty texts do not start with '<' and are not checked for the log line.
    if (!c.text.empty() && c.text[0] == '<') {
      auto msgs = log.messages();
      EXPECT_NE(std::find(msgs.begin(), msgs.end(), " taskinfo file error"), msgs.end()) << c.what;
    }
  }
  // And the untouched file loads.
  ASSERT_TRUE(dir_.write("out.bin.xml", xml));
  auto m = manager();
  EXPECT_EQ(m->loadDownloadTask(false, ""), EC_OK);
  // The untouched text is kept as it stands rather than replaced by a new plan.
  EXPECT_FALSE(m->planIsNew());
}

// A task file must never claim bytes that a power cut could still take back: the data is on
// the device before the file that records it is written, and bytes written after the
// snapshot are not claimed.
TEST_F(PlanTest, ASaveFlushesTheDataItRecordsBeforeWritingTheTaskFile) {
  makeSource(3 * MiB + 5);
  const std::string taskFile = dir_.file("out.bin.xml");
  // Two ways to save: at once, or deferred and then completed by finishSaves; both must keep the
  // same order of flush and write.
  struct SavePath {
    const char* name;
    std::function<void(CDownloadTaskManager&)> save;
  } paths[] = {
      {"now", [](CDownloadTaskManager& m) { m.saveTaskFile(); }},
      {"later",
       [](CDownloadTaskManager& m) {
         m.saveTaskFileLater();
         m.finishSaves();
       }},
  };
  for (const auto& path : paths) {
    platform::removeFile(taskFile);
    auto m = manager();
    ASSERT_EQ(m->generateDownloadTask(false, ""), EC_OK);
    // getNextTask returns the base task type; the plan's tasks are CDownloadTask, so the cast
    // gives access to DownloadedPos.
    auto first = std::static_pointer_cast<CDownloadTask>(m->getNextTask());
    auto second = std::static_pointer_cast<CDownloadTask>(m->getNextTask());
    int flushes = 0;
    bool flushWorks = true;
    std::optional<std::string> onDiskAtFlush;
    // The hook counts flushes, captures the task file as it is on disk while the flush runs, and
    // moves the second segment on by 4096 to act as a write that lands during the flush. Its
    // return value makes the flush succeed or fail.
    m->setDataFlush([&] {
      ++flushes;
      onDiskAtFlush = platform::readFile(taskFile, 1 << 20);
      second->DownloadedPos = second->DownloadedPos + 4096;  // a write during the flush
      return flushWorks;
    });
    // The first save records only the plan; its flushes are not counted.
    path.save(*m);  // the plan alone
    auto plan = platform::readFile(taskFile, 1 << 20);
    ASSERT_TRUE(plan) << path.name;

    first->DownloadedPos = 500000;
    int before = flushes;
    path.save(*m);
    EXPECT_EQ(flushes, before + 1) << path.name;
    // During the flush the disk still holds the earlier file, so the new task file is written only
    // after the data is flushed.
    EXPECT_EQ(onDiskAtFlush, plan) << path.name;
    auto saved = platform::readFile(taskFile, 1 << 20);
    ASSERT_TRUE(saved) << path.name;
    EXPECT_NE(saved->find("<DownloadedPos>500000</DownloadedPos>"), std::string::npos)
        << path.name;
    // The saved position is the one from before the flush's extra 4096 bytes: progress is taken as
    // a snapshot before flushing, so bytes written during the flush are not claimed.
    std::string secondAtSnapshot =
        "<DownloadedPos>" + std::to_string(second->DownloadedPos - 4096) + "</DownloadedPos>";
    EXPECT_NE(saved->find(secondAtSnapshot), std::string::npos) << path.name << *saved;

    // Data that did not reach the device is not recorded: the last good file stays.
    flushWorks = false;
    first->DownloadedPos = 700000;
    // With the flush failing, the save leaves the previous task file unchanged on disk.
    path.save(*m);
    EXPECT_EQ(platform::readFile(taskFile, 1 << 20), saved) << path.name;
  }
}

TEST_F(PlanTest, ProbeFollowsBackUrlRedirectsAndReadsLowerCaseHeaders) {
  makeSource(12345);
  struct ProbeCase {
    std::string query;
    std::int64_t size;
    std::string cdn;
  } cases[] = {
      {"", 12345, ""},
      {"lower=1", 12345, ""},
      {"redirect=2&backurl=1", 12345, ""},
      {"redirect=7", 12345, ""},
      {"redirect=2&relative=1", 12345, ""},
      {"redirect=2&backurl=1&relative=1", 12345, ""},
      {"cdn=cf", 12345, "LAX/HIT"},
      {"cdn=cf&lower=1", 12345, "LAX/HIT"},
      {"cdn=xcache", 12345, "HIT from edge-7"},
  };
  // Each query makes the server answer in its own way, such as lower-case headers, redirects or
  // cache headers; getContentLength must still report 12345 and fill cdn from the cache header
  // where there is one.
  for (const auto& c : cases) {
    auto m = manager(c.query);
    CURLcode code;
    std::string cdn;
    EXPECT_EQ(m->getContentLength(code, cdn), c.size) << c.query;
    EXPECT_EQ(cdn, c.cdn) << c.query;
    // After the probe, url() holds the address it ended at: no redirect parameter or redirect=0,
    // and no /jump path.
    EXPECT_EQ(m->url().find("redirect=") == std::string::npos || m->url().find("redirect=0") !=
                  std::string::npos,
              true)
        << m->url();
    EXPECT_EQ(m->url().find("/jump"), std::string::npos) << m->url();
  }
}

TEST_F(PlanTest, ProbeNeverLeavesHttp) {
  makeSource(12345);
  ASSERT_TRUE(dir_.write("local.bin", std::string(777, 'l')));
  std::string local = "file://" + dir_.file("local.bin");
  // A file URL given directly, and an HTTP /jump whose back_url points to the same local file.
  const std::string urls[] = {
      local,
      "http://127.0.0.1:" + std::to_string(server_.port()) + "/jump?back_url=" + local,
  };
  for (const auto& u : urls) {
    CDownloadTaskManager m(u, dir_.file("out.bin"), dir_.file("out.bin.xml"));
    CURLcode code;
    std::string cdn;
    // Both give length 0 with CURLE_UNSUPPORTED_PROTOCOL, whether the file URL is given directly
    // or reached through the redirect.
    EXPECT_EQ(m.getContentLength(code, cdn), 0) << u;
    EXPECT_EQ(code, CURLE_UNSUPPORTED_PROTOCOL) << u;
  }
}

TEST_F(PlanTest, EndlessRedirectsAndFailingProbesGiveTheirCodes) {
  makeSource(12345);
  {
    LogCapture log;
    auto m = manager("redirect=inf");
    // Redirects that never end give EC_TOO_MANY_REDIRECTS instead of a size.
    EXPECT_EQ(m->generateDownloadTask(false, ""), EC_TOO_MANY_REDIRECTS);
  }
  {
    LogCapture log;
    // Five failing probes give EC_NO_LENGTH, and the log names the label passed in with one error
    // per attempt, joined by '/'.
    auto m = manager("probefail=5");
    EXPECT_EQ(m->generateDownloadTask(false, "Download"), EC_NO_LENGTH);
    auto msgs = log.messages();
    EXPECT_NE(std::find(msgs.begin(), msgs.end(),
                        " GetSize: Download, error:52/error:52/error:52/error:52/error:52"),
              msgs.end());
  }
  {
    LogCapture log;
    // One failure and then a success: the plan is made, and the log shows the attempts that were
    // never needed as Null, so probing stops at the first success.
    auto m = manager("probefail=1&x=2");
    EXPECT_EQ(m->generateDownloadTask(false, "Download"), EC_OK);
    auto msgs = log.messages();
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), " GetSize: Download, error:52/Success/Null/Null/Null"),
              msgs.end());
  }
}

}  // namespace
