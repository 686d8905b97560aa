// layout_viewer: shows one layout of the skin package and saves it as a PNG.
//
//   layout_viewer --layout InstallMainWnd.xml --out shot.png [--package skin.zip]
//                 [--lang language\language_japanese.xml] [--height 371]
//                 [--tab name=index] [--show name] [--hide name] [--text name=text]
//                 [--msgtext name=key] [--format name=number] [--value name=n] [--select name[=v]]
//                 [--click name] [--rect name] [--dpi-aware 1] [--delay ms]
//
// Steps run in the order given, after the language texts. --msgtext takes a text of the
// language file's message_page; --format runs the control's text (a printf format) with the
// number. --rect prints the control's client rectangle ("rect NAME l t r b") when the picture
// is taken. Exit code 0 when the picture was saved.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/win32/WinText.h"
#include "src/Common/CustomControls.h"
#include "src/Package/EmbeddedPackage.h"
#include "tools/layout_viewer/ViewerWindow.h"
#include "toolkit/Toolkit.h"
#include "toolkit/win32/Win32Host.h"

namespace {

bool readPackageFile(const std::string& path) {
  std::ifstream in(platform::win32::widen(path).c_str(), std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto package = ZipPackage::open(bytes, true);
  if (!package) return false;
  ui::Toolkit::setPackage(std::move(package));
  return true;
}

bool parse(int argc, wchar_t** argv, ViewerWindow::Options& o, std::string& package) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = platform::win32::narrow(argv[i]);
    std::string value = platform::win32::narrow(argv[i + 1]);
    auto eq = value.find('=');
    std::string name = value.substr(0, eq);
    std::string arg = eq == std::string::npos ? "" : value.substr(eq + 1);
    if (key == "--layout") o.layout = value;
    else if (key == "--out") o.output = value;
    else if (key == "--package") package = value;
    else if (key == "--lang") o.language = value;
    else if (key == "--height") o.height = std::atoi(value.c_str());
    else if (key == "--dpi-aware") SetProcessDPIAware();  // draw at the screen's scale
    else if (key == "--delay") o.delayMs = std::max(1, std::atoi(value.c_str()));
    else if (key.rfind("--", 0) == 0) o.steps.push_back({key.substr(2), name, arg});
    else return false;
  }
  return !o.layout.empty() && !o.output.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ViewerWindow::Options options;
  std::string package;
  if (!parse(argc, argv, options, package)) {
    std::fprintf(stderr, "usage: layout_viewer --layout FILE --out PNG [options]\n");
    return 2;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  ui::Toolkit::setInstance(instance);
  ui::Toolkit::setHost(std::make_unique<ui::Win32Host>(instance));
  if (package.empty()) ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
  else if (!readPackageFile(package)) {
    std::fprintf(stderr, "cannot read package %s\n", package.c_str());
    return 2;
  }
  registerCustomControls();
  int result = 1;
  {
    ViewerWindow window(options);
    if (window.Create(nullptr, "Layout viewer", {WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0}, {0, 0, 600, 400})) {
      window.CenterWindow();
      window.ShowWindow(true, true);
      ui::Toolkit::host().runMessageLoop();
      result = window.saved() ? 0 : 1;
    } else {
      std::fprintf(stderr, "cannot open %s\n", options.layout.c_str());
    }
  }
  ui::Toolkit::terminate();
  if (result == 0) std::printf("saved %s\n", options.output.c_str());
  return result;
}
