#pragma once
// What the event log asks of the main window when it builds a funnel record. The sender and the
// producers call these from their own threads, so an implementation answers from values that
// are safe to read from any thread.
#include <string>

class IUserLogWindow {
public:
  virtual ~IUserLogWindow() = default;
  // The product version being installed ("product_version").
  virtual std::string productVersion() const = 0;
  // The short code of the window's current language ("tools_lang").
  virtual std::string toolsLang() const = 0;
  // True from the window's start until the cross-end identifier check clears it.
  virtual bool appendPackageName() const = 0;
};
