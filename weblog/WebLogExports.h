#pragma once
// The web log client as the installer's executable exports it by name, for callers outside it.
#include <cstdint>

#include "weblog/IWebLog.h"

#ifdef _WIN32
#define WEBLOG_EXPORT __declspec(dllexport)
#else
#define WEBLOG_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// A new client for this process's deployment, or nullptr. The caller owns it.
WEBLOG_EXPORT IWebLog* CreateExportObj();
// Destroys a client made by CreateExportObj; nullptr is ignored.
WEBLOG_EXPORT void DestroyExportObj(IWebLog* obj);
// Returns 0 at once; a detached thread establishes the identity and sends one user-log record
// (operation 1) built from the four values.
WEBLOG_EXPORT int NSISLog(std::int32_t product, std::int32_t language, std::int32_t site,
                          std::int32_t version);
}
