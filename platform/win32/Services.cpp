/*
 * Stops a Windows service and then waits, within a time limit, for it to report stopped.
 * ServiceHandle closes the manager and service handles on every return path. The waiting loop
 * paces itself by the service's own wait hint.
 */
#include "../Services.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "WinText.h"

namespace platform {
namespace {

class ServiceHandle {
public:
  explicit ServiceHandle(SC_HANDLE h) : h_(h) {}
  ~ServiceHandle() {
    if (h_) CloseServiceHandle(h_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return h_; }

private:
  SC_HANDLE h_;
};

std::chrono::milliseconds pauseFor(const SERVICE_STATUS& status) {
  // The hint is held to between 1 and 10 seconds: a hint of 0 waits 1000 ms, and one of 30000
  // waits 10000 ms.
  return std::chrono::milliseconds(std::clamp<DWORD>(status.dwWaitHint, 1000, 10000));
}

// Reads the status until the service reports stopped, a read fails or the time is up.
void waitUntilStopped(SC_HANDLE service, std::chrono::seconds giveUp) {
  const auto deadline = std::chrono::steady_clock::now() + giveUp;
  SERVICE_STATUS status{};
  while (QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(pauseFor(status));
  }
}

}  // namespace

// Returns 0 when the service was not running, or after the wait even if the limit passed first.
// The values 1 to 4 name the step that failed: manager, service, status query, stop request.
int stopService(const std::string& name, std::chrono::seconds giveUp) {
  ServiceHandle manager(OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_CONNECT));
  if (!manager.get()) return 1;
  ServiceHandle service(
      OpenServiceW(manager.get(), win32::widen(name).c_str(), SERVICE_QUERY_STATUS | SERVICE_STOP));
  if (!service.get()) return 2;
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) return 3;
  if (status.dwCurrentState != SERVICE_RUNNING) return 0;
  if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) return 4;
  waitUntilStopped(service.get(), giveUp);
  return 0;
}

}  // namespace platform
