// The stand-in's file folder as the package and picture hosts serve it: byte ranges for the
// segmented engine, 416 for a range past the end, and the demo product downloaded through the
// engine from the address the downloader-info reply gives, checked against the reply's MD5.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/SharedFile.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CUpdateService.h"
#include "src/CDownLoadImpl.h"
#include "src/CLibcurlTool.h"
#include "src/EnumErrorCode.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"

namespace {

// libcurl callback used for both body and headers. Returning size * count tells libcurl that every
// byte was taken, and any other count would stop the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct RangedReply {
  // Stays 0 when the handle cannot be made or the transfer fails, so any expected status then
  // fails.
  long status = 0;
  std::string contentRange;
  std::string body;
};

// One GET with a Range header, through libcurl directly so that nothing checks the reply.
RangedReply fetchRange(const std::string& url, const std::string& range) {
  RangedReply r;
  std::string headers;
  CURL* curl = curl_easy_init();
  if (!curl) return r;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeout.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // An empty range sends no Range header, so the whole file comes back with 200.
  if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // 15 is the length of "Content-Range: ". Only the first such header counts, and the name must
  // match in this case. For example, "Content-Range: bytes 0-0/3158073\r\n" yields "bytes
  // 0-0/3158073".
  const auto at = headers.find("Content-Range: ");
  if (at != std::string::npos)
    r.contentRange = headers.substr(at + 15, headers.find("\r\n", at) - at - 15);
  return r;
}

class StandInFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.available())
        << "TELEMETRY_STANDIN_PORT_FILE names no running stand-in; run through ctest";
    ASSERT_FALSE(standIn.filesDir().empty()) << "STANDIN_FILES_DIR is not set; run through ctest";
    standIn.reset();
    // 3145728 + 12345 = 3158073 bytes, more than 3 MiB, so ranges and the four-thread download
    // cover several megabytes.
    body = std::string(3 * 1048576 + 12345, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
      body[i] = static_cast<char>((i * 2654435761u) >> 13);
  }
  std::string put(const std::string& name) const {
    // EXPECT rather than ASSERT because the function returns a value. A failed write still lets
    // the test go on and fail on its body checks.
    EXPECT_TRUE(platform::writeFileAtomic(platform::joinPath(standIn.filesDir(), name), body));
    return standIn.base() + "/files/" + name;
  }

  StandInClient standIn;
  std::string body;
};

TEST_F(StandInFilesTest, RangesAreAnsweredAsTheEngineNeedsThem) {
  const std::string url = put("ranged.bin");
  const std::string total = std::to_string(body.size());
  const std::size_t last = body.size() - 1;
  struct Case {
    std::string range;
    long status;
    std::string contentRange;
    std::size_t from, length;  // the expected body in the file
  } cases[] = {
      {"", 200, "", 0, body.size()},
      {"0-0", 206, "bytes 0-0/" + total, 0, 1},
      {"1048576-2097151", 206, "bytes 1048576-2097151/" + total, 1048576, 1048576},
      {"3145000-", 206, "bytes 3145000-" + std::to_string(last) + "/" + total, 3145000,
       body.size() - 3145000},
      {"3145000-99999999", 206, "bytes 3145000-" + std::to_string(last) + "/" + total, 3145000,
       body.size() - 3145000},
      {"-100", 206, "bytes " + std::to_string(body.size() - 100) + "-" + std::to_string(last) +
                        "/" + total,
       body.size() - 100, 100},
      {total + "-", 416, "bytes */" + total, 0, 0},
      {"99999999-100000000", 416, "bytes */" + total, 0, 0},
      {"0-1,5-6", 200, "", 0, body.size()},  // several ranges: the whole file
  };
  for (const auto& c : cases) {
    const RangedReply r = fetchRange(url, c.range);
    EXPECT_EQ(r.status, c.status) << c.range;
    EXPECT_EQ(r.contentRange, c.contentRange) << c.range;
    // Compared with == so that a failure prints only the received size, not megabytes of bytes.
    EXPECT_TRUE(r.body == body.substr(c.from, c.length)) << c.range << ": " << r.body.size();
  }
  // An encoded "../" in the path is answered 404, the same as a missing file.
  EXPECT_EQ(fetchRange(standIn.base() + "/files/..%2fstandin_files%2franged.bin", "").status, 404);
  EXPECT_EQ(fetchRange(standIn.base() + "/files/missing.bin", "").status, 404);
}

TEST_F(StandInFilesTest, TheHeaderProbeSeesSizeAndRanges) {
  const std::string url = put("probed.bin");
  CLibcurlTool tool;
  std::string headers;
  long code = 0;
  EXPECT_EQ(tool.httpHead(url, headers, code), CURLE_OK);
  EXPECT_EQ(code, 200);
  // Matched with the trailing "\r\n" so that only the exact length passes, not a longer number
  // with the same prefix.
  EXPECT_NE(headers.find("Content-Length: " + std::to_string(body.size()) + "\r\n"),
            std::string::npos)
      << headers;
  EXPECT_NE(headers.find("Accept-Ranges: bytes\r\n"), std::string::npos) << headers;
}

TEST_F(StandInFilesTest, TheDemoProductDownloadsIntactFromTheAddressOfTheReply) {
  // Uses the same name as DownloaderInfoTest with a different body. The reply describes whatever
  // file is in the folder when the query runs.
  put("OrvantaScreenRecorder_setup.exe");
  CConfigure record;
  record.useUpdateService(CUpdateService(standIn.base(), "", "", false, false));
  record.getDownloadInfoXml(true);
  ASSERT_EQ(1, record.parseDownloadInfoXml());
  // Stops before downloading if the reply does not describe this 3158073-byte body.
  ASSERT_EQ(record.Filesize, static_cast<std::int64_t>(body.size()));

  TempDir dir;
  const std::string target = dir.file("OrvantaScreenRecorder_setup.exe");
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  std::string summary;
  ASSERT_EQ(impl.SuperDownloadFile(record.Download_url, target, summary, true, false), EC_OK);
  EXPECT_EQ(platform::fileSize(target), record.Filesize);
  // checkMD5 answers 1 when the file matches the reply's digest.
  EXPECT_EQ(impl.checkMD5(target, record.Md5, record.Md5_extra, ""), 1);
}

}  // namespace
