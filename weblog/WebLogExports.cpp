#include "WebLogExports.h"

#include <new>
#include <thread>

#include "weblog/WebLog.h"

IWebLog* CreateExportObj() { return new (std::nothrow) WebLog(WebLogSettings::ofThisProcess()); }

void DestroyExportObj(IWebLog* obj) { delete obj; }

int NSISLog(std::int32_t product, std::int32_t language, std::int32_t site, std::int32_t version) {
  try {
    std::thread([=] {
      WebLog log(WebLogSettings::ofThisProcess());
      const char* guid = nullptr;
      const char* user = nullptr;
      // InitIdentity always answers 0 (failures are absorbed inside), so one call settles it.
      log.InitIdentity(&guid, &user);
      UserLogEntry entry;
      entry.user = user ? user : "";
      entry.operation = 1;
      entry.product = product;
      entry.language = language;
      entry.site = site;
      entry.version = version;
      log.SendUserLog(entry);
    }).detach();
  } catch (...) {
    // No thread could be started: nothing is sent, and the caller is not held up.
  }
  return 0;
}
