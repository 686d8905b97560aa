// Response headers come from any server on the way: the size probe's header text and the
// segment transfer's header lines both see them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "src/CDownloadTaskManager.h"
#include "src/CDownloadThread.h"
#include "src/HeaderText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Each name is looked up anywhere in the text, and the line at the match is parsed as a number;
  // the results are dropped, so only the parsing is exercised.
  for (const char* name : {"Location:", "Content-Range:", "Content-Length:", "CF-RAY:", "X-Cache:"}) {
    std::size_t at = HeaderText::find(text, name);
    if (at != std::string::npos) HeaderText::parseDecimal(HeaderText::lineFrom(text, at));
  }

  // A task for the first segment of a download: bytes 0 to 1048575 (1048576 bytes, one MiB) of
  // 3145728 bytes of content, with a probe text set.
  auto task = std::make_shared<CDownloadTask>();
  task->id = 1;
  task->StartPos = 0;
  task->EndPos = 1048575;
  task->ContentLength = 3 * 1048576;
  task->probeCdnText = "LAX/HIT";
  auto thread = std::make_shared<CDownloadThread>(
      std::make_shared<platform::NamedMutex>("fuzz_headers_mutex"), std::make_shared<platform::SharedFile>(),
                                                  std::make_shared<DownloadSignals>());
  // The task is given to the thread before any header line arrives.
  thread->doTask(task);
  std::size_t pos = 0;
  // Feeds the text as lines, each keeping its '\n' (the last may have none); feeding stops at the
  // first line onHeaderLine refuses.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (!thread->onHeaderLine(std::string_view(text).substr(pos, next - pos))) break;
    pos = next;
  }
  // The same bytes are then passed as the body, whatever the header lines did.
  thread->onBody(text.data(), text.size());
  return 0;
}
