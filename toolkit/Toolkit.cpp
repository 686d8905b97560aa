/*
 * Keeps the toolkit's process-wide state (backend host, instance handle, resource store,
 * custom-control creators, shared fonts and defaults, text direction) in one function-local static
 * that every static member of Toolkit reads and writes. The host must be set before the image
 * checks can succeed, and terminate returns the state to empty without destroying it.
 */
#include "toolkit/Toolkit.h"

#include "toolkit/Control.h"

namespace ui {

struct Toolkit::State {
  std::unique_ptr<Host> host;
  void* instance = nullptr;
  ResourceStore resources;
  std::vector<ControlCreator> creators;
  FontTable sharedFonts;
  std::map<std::string, std::string> sharedDefaults;
  bool rightToLeft = false;
};

Toolkit::State& Toolkit::state() {
  // Built on first use and never destroyed, so setHost may be called again after terminate.
  static State s;
  return s;
}

void Toolkit::setHost(std::unique_ptr<Host> host) { state().host = std::move(host); }
// Dereferences without a check; callers test hasHost first, as the image functions here do.
Host& Toolkit::host() { return *state().host; }
bool Toolkit::hasHost() { return state().host != nullptr; }
void Toolkit::setInstance(void* instance) { state().instance = instance; }
void* Toolkit::instance() { return state().instance; }
void Toolkit::setPackage(PackageHandle package) { state().resources.setPackage(std::move(package)); }
ResourceStore& Toolkit::resources() { return state().resources; }
void Toolkit::addControlCreator(ControlCreator creator) { state().creators.push_back(std::move(creator)); }
void Toolkit::setRightToLeft(bool rightToLeft) { state().rightToLeft = rightToLeft; }
bool Toolkit::rightToLeft() { return state().rightToLeft; }
FontTable& Toolkit::sharedFonts() { return state().sharedFonts; }
std::map<std::string, std::string>& Toolkit::sharedDefaults() { return state().sharedDefaults; }

Control* Toolkit::createCustomControl(std::string_view tag) {
  // Creators are asked in the order they were added and the first non-null answer wins; with no
  // creator, or none that knows the tag, the result is nullptr.
  for (auto& creator : state().creators)
    if (Control* c = creator(tag)) return c;
  return nullptr;
}

bool Toolkit::canLoadImage(std::string_view path) {
  return hasHost() && state().resources.image(host(), path, std::nullopt) != nullptr;
}

bool Toolkit::loadImageFile(const std::string& path, bool reload) {
  return hasHost() && state().resources.fileImage(host(), path, reload) != nullptr;
}

void Toolkit::terminate() {
  State& s = state();
  s.resources.close();
  s.creators.clear();
  s.sharedFonts.clear();
  s.sharedDefaults.clear();
  s.rightToLeft = false;
  // The host is released last, after the resource store is closed.
  s.host.reset();
}

}  // namespace ui
