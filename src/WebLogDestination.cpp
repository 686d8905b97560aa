/*
 * Wraps the web log client's exported object as an IUserLogDestination that owns the client and
 * forwards each call to it unchanged.
 */
#include "WebLogDestination.h"

#include "weblog/WebLogExports.h"

namespace {

// The event log's view of a client made by CreateExportObj, freed with DestroyExportObj.
class CWebLogDestination final : public IUserLogDestination {
public:
  explicit CWebLogDestination(IWebLog* log) : log_(log) {}
  ~CWebLogDestination() override { DestroyExportObj(log_); }
  int InitIdentity() override {
    const char* guid = nullptr;
    const char* user = nullptr;
    // The identity strings the client hands back are not kept; only its result code reaches the
    // sender thread.
    return log_->InitIdentity(&guid, &user);
  }
  int SendGA4Hit(const std::string& fragment) override { return log_->SendGA4Hit(fragment); }
  int SoftDataReport(const std::string& json) override { return log_->SoftDataReport(json); }

private:
  IWebLog* log_;
};

}  // namespace

std::shared_ptr<IUserLogDestination> makeWebLogDestination() {
  IWebLog* log = CreateExportObj();
  // A client that cannot be created yields no destination, so the event log drops its queued
  // records.
  if (!log) return nullptr;
  return std::make_shared<CWebLogDestination>(log);
}
