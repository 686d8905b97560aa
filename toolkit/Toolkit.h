#pragma once
// Process-wide state of the toolkit: the backend, the package it reads, the creation callbacks
// of custom controls, and the shared fonts and defaults.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/Package/EmbeddedPackage.h"
#include "toolkit/FontTable.h"
#include "toolkit/Host.h"
#include "toolkit/ResourceStore.h"

namespace ui {

class Control;

// nullptr when the tag is not one this callback makes.
using ControlCreator = std::function<Control*(std::string_view tag)>;

class Toolkit {
public:
  // Must be called once before any window exists.
  static void setHost(std::unique_ptr<Host> host);
  static Host& host();
  static bool hasHost();
  static void setInstance(void* instance);
  static void* instance();
  static void setPackage(PackageHandle package);
  static ResourceStore& resources();
  static void addControlCreator(ControlCreator creator);
  static Control* createCustomControl(std::string_view tag);
  static FontTable& sharedFonts();
  static std::map<std::string, std::string>& sharedDefaults();
  // Whether a picture can be loaded from the package (or is a loaded picture file).
  static bool canLoadImage(std::string_view path);
  // Makes a picture file on disk usable under its path (as a background image, for example):
  // decoded once and kept; `reload` reads a file that changed again. False when the file is no
  // picture, which then draws nothing.
  static bool loadImageFile(const std::string& path, bool reload = false);
  // The language reads right to left: every paragraph of a text control starts at the right.
  static void setRightToLeft(bool rightToLeft);
  static bool rightToLeft();
  // Frees the pictures, closes the package, forgets the creators and the backend.
  static void terminate();

private:
  struct State;
  static State& state();
};

}  // namespace ui
