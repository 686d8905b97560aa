// Any bytes as a layout: read it, lay it out, paint it, click around in it.
#include <cstdint>
#include <memory>
#include <string>

#include "src/Common/CustomControls.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessHost.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

bool setUp() {
  ui::Toolkit::setHost(std::make_unique<ui::HeadlessHost>());
  registerCustomControls();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = setUp();
  (void)ready;
  std::string xml(reinterpret_cast<const char*>(data), size);
  ui::PaintManager pm;
  ui::LayoutBuilder builder(&pm);
  auto root = builder.loadText(xml);
  if (!root) return 0;
  pm.setRoot(std::move(root));
  ui::Size size2 = pm.window().size;
  pm.setClientSize({size2.cx ? size2.cx : 640, size2.cy ? size2.cy : 480});
  ui::RecordingCanvas canvas;
  pm.paint(canvas);
  for (int y = 5; y < 480; y += 40) {
    pm.mouseDown({320, y});
    pm.mouseUp({320, y});
  }
  static_cast<ui::HeadlessHost&>(ui::Toolkit::host()).advance(250);
  ui::Toolkit::sharedFonts().clear();
  ui::Toolkit::sharedDefaults().clear();
  return 0;
}
