// Any bytes as a layout: read it, lay it out, paint it, click around in it. The input lies in a
// small package beside files it can include (itself among them) and pictures it can name.
#include <cstdint>
#include <memory>
#include <string>

#include "src/Common/CustomControls.h"
#include "tests/support/TinyPicture.h"
#include "tests/support/ZipBuilder.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessHost.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

// The included part sets a font and a Button default whose background names skin\pic.png with a
// backslash. It holds a button with HTML text and includes layout.xml, so an input that includes
// part.xml forms a cycle.
const char* kPart = R"(<Window><Font id="1" name="Tahoma" size="13"/>
  <Default name="Button" value="height=&quot;20&quot; bkimage=&quot;skin\pic.png&quot;"/>
  <HorizontalLayout name="part"><Button text="{a}x{/a}" showhtml="true"/>
  <Include source="layout.xml"/></HorizontalLayout></Window>)";

// Runs once, through the static in LLVMFuzzerTestOneInput, so every later input uses this headless
// host and these registered controls.
bool setUp() {
  ui::Toolkit::setHost(std::make_unique<ui::HeadlessHost>());
  registerCustomControls();
  return true;
}

void usePackage(std::string layout) {
  using M = ZipBuilder::Method;
  // Each input gets a new package with its own bytes as layout.xml, two real pictures of 40×20 and
  // 80×20, and one entry that is no picture.
  BuiltZip zip = ZipBuilder()
                     .add("layout.xml", std::move(layout), M::Stored)
                     .add("part.xml", kPart, M::Stored)
                     .add("skin/pic.png", tinyPng(40, 20), M::Stored)
                     .add("skin/strip.png", tinyPng(80, 20), M::Stored)
                     .add("skin/bad.png", "not a picture", M::Stored)
                     .build();
  ui::Toolkit::setPackage(ZipPackage::open(zip.bytes, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = setUp();
  (void)ready;
  usePackage(std::string(reinterpret_cast<const char*>(data), size));
  ui::PaintManager pm;
  ui::LayoutBuilder builder(&pm);
  // A layout that cannot be loaded ends the run before painting.
  auto root = builder.load("layout.xml");
  if (!root) return 0;
  pm.setRoot(std::move(root));
  ui::Size size2 = pm.window().size;
  // A window size of zero in either direction is replaced by 640 or 480.
  pm.setClientSize({size2.cx ? size2.cx : 640, size2.cy ? size2.cy : 480});
  ui::RecordingCanvas canvas;
  pm.paint(canvas);
  // Twelve press-and-release clicks down the column at x 320, at y 5, 45 and so on up to 445.
  for (int y = 5; y < 480; y += 40) {
    pm.mouseDown({320, y});
    pm.mouseUp({320, y});
  }
  static_cast<ui::HeadlessHost&>(ui::Toolkit::host()).advance(250);
  // Fonts and defaults registered while handling this input are dropped, so they do not carry into
  // the next input.
  ui::Toolkit::sharedFonts().clear();
  ui::Toolkit::sharedDefaults().clear();
  return 0;
}
