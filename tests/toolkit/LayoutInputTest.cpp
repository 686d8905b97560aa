// Layouts that are wrong in every way a package can be wrong: the reader keeps going with the
// documented fallbacks (control skipped, image absent, text plain) and never crashes.
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/RichEdit.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

// Counts the control plus, for anything that answers getInterface("Container"), all of its
// descendants recursively; a leaf counts as 1.
int treeSize(ui::Control* c) {
  int n = 1;
  if (auto* box = static_cast<ui::Container*>(c->getInterface("Container")))
    for (int i = 0; i < box->count(); ++i) n += treeSize(box->itemAt(i));
  return n;
}

class LayoutInputTest : public ToolkitFixture {
protected:
  std::unique_ptr<ui::Control> build(const std::string& main) {
    // Each build writes a fresh package. part.xml holds one label, loop.xml includes itself, and
    // the picture is stored as "skin/Pic.png", 40 by 20, with a capital P.
    usePackage(ZipBuilder()
                   .add("main.xml", main)
                   .add("part.xml", "<Label name=\"from_include\" text=\"x\"/>")
                   .add("loop.xml", "<VerticalLayout><Include source=\"loop.xml\"/></VerticalLayout>")
                   .add("skin/Pic.png", tinyPng(40, 20)));
    // Each build gets a new builder, so warnings() covers only that load; pm_ is shared by every
    // build in a test.
    builder_ = std::make_unique<ui::LayoutBuilder>(&pm_);
    return builder_->load("main.xml");
  }
  ui::PaintManager pm_;
  std::unique_ptr<ui::LayoutBuilder> builder_;
};

TEST_F(LayoutInputTest, UnknownTagsAndMissingIncludesAreSkipped) {
  auto root = build(R"(<Window size="300,200">
      <VerticalLayout name="root">
        <Blink name="odd"><Label name="inside_odd"/></Blink>
        <Label name="kept" colour="red" width="wide" text="t"/>
        <Include source="missing.xml"/>
        <Include source="part.xml"/>
        <Include/>
      </VerticalLayout></Window>)");
  ASSERT_TRUE(root);
  // An unknown tag is dropped together with its children, so the valid Label inside it is not
  // built either.
  EXPECT_FALSE(root->findByName("odd"));
  EXPECT_FALSE(root->findByName("inside_odd"));
  ASSERT_TRUE(root->findByName("kept"));
  // "kept" survives its unknown colour attribute and its unreadable width.
  EXPECT_EQ(root->findByName("kept")->fixedWidth(), 0);  // unreadable value: default kept
  EXPECT_TRUE(root->findByName("from_include"));
  // Only the unknown tag and the two bad includes warn; the bad attributes on "kept" add no
  // warning.
  EXPECT_EQ(builder_->warnings().size(), 3u);  // Blink, missing.xml, the include without source
}

TEST_F(LayoutInputTest, BrokenDocumentsGiveNoTree) {
  // An unclosed tag, an empty text, plain words and a Window with no child all give a null root.
  for (const char* xml : {"<Window><VerticalLayout></Window>", "", "not xml at all", "<Window/>"})
    EXPECT_FALSE(build(xml)) << xml;
}

TEST_F(LayoutInputTest, IncludeLoopsAndDeepNestingStop) {
  auto root = build("<VerticalLayout><Include source=\"loop.xml\"/></VerticalLayout>");
  ASSERT_TRUE(root);
  // loop.xml includes itself, and the recursion stops at kMaxIncludeDepth. That leaves the root
  // plus one VerticalLayout per level, with a warning where it stopped.
  EXPECT_EQ(treeSize(root.get()), 1 + ui::LayoutBuilder::kMaxIncludeDepth);  // one layout per level
  EXPECT_FALSE(builder_->warnings().empty());
  std::string deep;
  for (int i = 0; i < 90; ++i) deep += "<VerticalLayout>";
  for (int i = 0; i < 90; ++i) deep += "</VerticalLayout>";
  // A tree nested 90 deep still gives a root, and it also leaves a warning.
  EXPECT_TRUE(build(deep));
  EXPECT_FALSE(builder_->warnings().empty());
}

// Depth alone does not bound a tree: four self-includes per level would make 4^8 copies.
TEST_F(LayoutInputTest, IncludeFanOutIsBounded) {
  std::string fan = "<VerticalLayout><Label/>";
  // Each copy of fan.xml holds a Label and four includes of itself. kMaxControls caps the total,
  // and more than 100 controls shows the early levels are built whole.
  for (int i = 0; i < 4; ++i) fan += "<Include source=\"fan.xml\"/>";
  fan += "</VerticalLayout>";
  usePackage(ZipBuilder().add("fan.xml", fan));
  ui::LayoutBuilder builder(&pm_);
  auto root = builder.load("fan.xml");
  ASSERT_TRUE(root);
  EXPECT_LE(treeSize(root.get()), ui::LayoutBuilder::kMaxControls);
  EXPECT_GT(treeSize(root.get()), 100);  // the first copies are all there
  EXPECT_FALSE(builder.warnings().empty());
  // Controls written out in one file are capped the same way.
  std::string wide = "<HorizontalLayout>";
  for (int i = 0; i < ui::LayoutBuilder::kMaxControls + 10; ++i) wide += "<Control/>";
  auto flat = builder.loadText(wide + "</HorizontalLayout>");
  ASSERT_TRUE(flat);
  // The container counts toward the cap: the HorizontalLayout plus kMaxControls - 1 children make
  // exactly kMaxControls.
  EXPECT_EQ(treeSize(flat.get()), ui::LayoutBuilder::kMaxControls);
}

TEST_F(LayoutInputTest, AbsurdSizesAreClamped) {
  // An overflowing window size, a width of the largest int, a negative height and a floating pos
  // spanning ±99999999 must all still load.
  auto root = build(R"(<Window size="99999999,-5"><HorizontalLayout name="row">
      <Control name="huge" width="2147483647" height="-20"/>
      <Control name="pos" float="true" pos="-99999999,0,99999999,10"/></HorizontalLayout></Window>)");
  ASSERT_TRUE(root);
  EXPECT_LE(root->findByName("huge")->fixedWidth(), ui::kMaxExtent);
  // The negative height falls back to 0, the same value as no height.
  EXPECT_EQ(root->findByName("huge")->fixedHeight(), 0);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({300, 200});
  pm_.updateLayout();
  // The floating control's width after layout also stays within kMaxExtent.
  EXPECT_LE(pm_.findControl("pos")->pos().width(), ui::kMaxExtent);
}

TEST_F(LayoutInputTest, MissingPicturesAreLeftOut) {
  // "skin\pic.png" uses a backslash and a lower-case name for the stored "skin/Pic.png" and still
  // resolves. A source rectangle outside the 40 by 20 picture, a missing file and an XML file each
  // give no image.
  auto root = build(R"(<VerticalLayout><Control name="ok" bkimage="skin\pic.png"/>
      <Control name="gone" bkimage="skin\nothing.png"/>
      <Control name="bad" bkimage="file='skin\pic.png' source='900,900,950,950'"/>
      <Control name="notpng" bkimage="main.xml"/></VerticalLayout>)");
  ASSERT_TRUE(root);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({100, 400});
  ui::RecordingCanvas canvas;
  pm_.paint(canvas);
  auto images = canvas.of(ui::DrawOp::Kind::Image);
  ASSERT_EQ(images.size(), 1u);  // only the picture that exists, case folded
  EXPECT_EQ(images[0].rect, pm_.findControl("ok")->pos());
  // The source rectangle is the whole 40 by 20 picture.
  EXPECT_EQ(images[0].source, (ui::Rect{0, 0, 40, 20}));
}

// Banner pictures the content service saved in the work folder.
TEST_F(LayoutInputTest, PictureFilesOnDiskAreDecodedOnceAndReplacedOnReload) {
  TempDir dir;
  ASSERT_TRUE(dir.write("banner.png", tinyPng(650, 300)));
  const std::string path = dir.file("banner.png");
  auto root = build("<VerticalLayout><Control name=\"slide\"/></VerticalLayout>");
  ASSERT_TRUE(root);
  root->findByName("slide")->setBkImage(path);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({650, 300});
  auto paintedSource = [&] {
    ui::RecordingCanvas canvas;
    pm_.paint(canvas);
    auto images = canvas.of(ui::DrawOp::Kind::Image);
    return images.empty() ? ui::Rect{} : images[0].source;
  };
  // A path set as a background is not read at paint time; the picture appears only once
  // Toolkit::loadImageFile has loaded it.
  EXPECT_EQ(paintedSource(), ui::Rect{}) << "a file nobody loaded is not read by a layout";
  ASSERT_TRUE(ui::Toolkit::loadImageFile(path));
  EXPECT_EQ(paintedSource(), (ui::Rect{0, 0, 650, 300}));
  // A newer file at the same path shows only once it is reloaded.
  ASSERT_TRUE(dir.write("banner.png", tinyPng(325, 150)));
  // Loading again without the reload flag still succeeds, but it keeps the 650 by 300 picture
  // already loaded.
  EXPECT_TRUE(ui::Toolkit::loadImageFile(path));
  EXPECT_EQ(paintedSource(), (ui::Rect{0, 0, 650, 300}));
  // The reload flag reads the file again, so the 325 by 150 picture now shows.
  EXPECT_TRUE(ui::Toolkit::loadImageFile(path, true));
  EXPECT_EQ(paintedSource(), (ui::Rect{0, 0, 325, 150}));
  EXPECT_TRUE(ui::Toolkit::canLoadImage(path));
  // Reloaded into garbage: no picture, nothing drawn.
  ASSERT_TRUE(dir.write("banner.png", "<html>503</html>"));
  // When a reload fails to decode, the old picture is dropped as well, so nothing is painted.
  EXPECT_FALSE(ui::Toolkit::loadImageFile(path, true));
  EXPECT_EQ(paintedSource(), ui::Rect{});
}

TEST_F(LayoutInputTest, PictureFilesThatDoNotDecodeAreNoPicture) {
  TempDir dir;
  // Two picture files: the first 20 bytes of a valid PNG, and a picture of 1 << 20 by 1 << 20
  // pixels.
  std::string truncated = tinyPng(10, 10).substr(0, 20);
  std::string huge = tinyPng(1 << 20, 1 << 20);
  const std::pair<const char*, std::string> files[] = {
      {"empty.png", ""}, {"text.png", "not a picture"}, {"short.png", truncated}, {"huge.png", huge}};
  for (const auto& [name, bytes] : files) {
    ASSERT_TRUE(dir.write(name, bytes));
    EXPECT_FALSE(ui::Toolkit::loadImageFile(dir.file(name))) << name;
  }
  // A missing file, a folder and an empty path each fail to load.
  for (const std::string& path : {dir.file("missing.png"), dir.path(), std::string()})
    EXPECT_FALSE(ui::Toolkit::loadImageFile(path)) << path;
}

// noclip lets a control (and what it holds) paint beyond its own rectangle, inside its parent.
TEST_F(LayoutInputTest, NoClipPaintsBeyondTheControlButNotItsParent) {
  auto root = build(R"(<HorizontalLayout name="row" width="100" height="50">
      <Control name="clipped" width="30" bordercolor="#FF000000" bordersize="2"/>
      <HorizontalLayout name="free" width="30" noclip="true" bordercolor="#FF000000" bordersize="2">
        <Control name="inner" bordercolor="#FF000000" bordersize="2"/></HorizontalLayout></HorizontalLayout>)");
  ASSERT_TRUE(root);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({200, 50});
  ui::RecordingCanvas canvas;
  pm_.paint(canvas);
  auto borders = canvas.of(ui::DrawOp::Kind::Border);
  // One border is recorded per control, in tree order: clipped, free, inner.
  ASSERT_EQ(borders.size(), 3u);
  const ui::Rect row = pm_.findControl("row")->pos();
  EXPECT_EQ(borders[0].clip, pm_.findControl("clipped")->pos());
  // With noclip, free's border is clipped only to its parent row.
  EXPECT_EQ(borders[1].clip, row);
  // inner is clipped to its own rectangle, and that is limited by row rather than by free.
  EXPECT_EQ(borders[2].clip, pm_.findControl("inner")->pos().intersect(row));
}

// Licence texts taller than their box scroll with the wheel; vscrollbar adds a bar that a press
// moves along, autovscroll alone scrolls without one.
TEST_F(LayoutInputTest, RichEditScrollsLongTexts) {
  std::string lines;
  // Twenty lines joined by the {n}{/n} line break, with no break before the first.
  for (int i = 0; i < 20; ++i) lines += (i ? "{n}{/n}line " : "line ") + std::to_string(i);
  auto root = build(R"(<HorizontalLayout>
      <RichEdit name="bar" width="100" vscrollbar="true" autovscroll="true"/>
      <RichEdit name="auto" width="100" autovscroll="true"/>
      <RichEdit name="fixed" width="100"/>
      <RichEdit name="short" width="100" vscrollbar="true" text="one line"/></HorizontalLayout>)");
  ASSERT_TRUE(root);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({400, 100});
  auto edit = [&](const char* name) { return static_cast<ui::RichEdit*>(pm_.findControl(name)->getInterface("RichEdit")); };
  for (const char* name : {"bar", "auto", "fixed"}) edit(name)->setText(lines);
  pm_.updateLayout();
  auto firstLineTop = [&](const char* name) {
    ui::RecordingCanvas canvas;
    ui::Control* c = pm_.findControl(name);
    c->paint(canvas, c->pos());
    auto strings = canvas.of(ui::DrawOp::Kind::String);
    return strings.empty() ? -1 : strings[0].rect.top;
  };
  // Twenty 16-pixel lines in 100 pixels: 220 pixels to scroll; a notch is three lines.
  struct Case { const char* name; int afterOneNotch; bool bar; };
  const Case cases[] = {{"bar", 48, true}, {"auto", 48, false}, {"fixed", 0, false}};
  for (const auto& c : cases) {
    ui::Point middle = pm_.findControl(c.name)->pos().centre();
    // mouseWheel returns true only if the edit scrolled. -120 is one notch down, and "fixed",
    // without autovscroll, does not scroll.
    EXPECT_EQ(pm_.mouseWheel(middle, -120), c.afterOneNotch > 0) << c.name;
    EXPECT_EQ(edit(c.name)->scrollPos(), c.afterOneNotch) << c.name;
    // The first line is drawn shifted up by exactly the scroll position.
    EXPECT_EQ(firstLineTop(c.name), -c.afterOneNotch) << c.name;
    EXPECT_EQ(edit(c.name)->scrollBarShown(), c.bar) << c.name;
  }
  // Ten more notches would go past the end, so the position stops at the 220 px limit.
  for (int i = 0; i < 10; ++i) pm_.mouseWheel(pm_.findControl("bar")->pos().centre(), -120);
  EXPECT_EQ(edit("bar")->scrollPos(), 220);
  // +240 is two notches up: 220 - 2 × 48 = 124.
  pm_.mouseWheel(pm_.findControl("bar")->pos().centre(), 240);
  EXPECT_EQ(edit("bar")->scrollPos(), 220 - 96);
  // A press at the top of the bar goes back to the start.
  ui::Rect r = pm_.findControl("bar")->pos();
  // r.right - 2 lies on the bar along the right edge, and r.top is its top end.
  pm_.mouseDown({r.right - 2, r.top});
  pm_.mouseUp({r.right - 2, r.top});
  EXPECT_EQ(edit("bar")->scrollPos(), 0);
  // The short text fits in its box, so there is no bar despite vscrollbar and the wheel leaves it
  // at 0.
  EXPECT_FALSE(edit("short")->scrollBarShown());
  edit("short")->wheel(-120);
  EXPECT_EQ(edit("short")->scrollPos(), 0);
}

TEST_F(LayoutInputTest, BareAmpersandInAttributeIsAccepted) {
  // An unescaped & in an attribute still parses, and the text keeps it as written.
  auto root = build(R"(<VerticalLayout><Label name="l" text="Terms & Conditions"/></VerticalLayout>)");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->findByName("l")->text(), "Terms & Conditions");
}

TEST_F(LayoutInputTest, DefaultsApplyBeforeTheElementsOwnAttributes) {
  // The Default gives every Label a textcolor and a height of 30. Label "b" sets its own height of
  // 10 and keeps it, which shows defaults are applied before the element's own attributes.
  auto root = build(R"(<Window><Default name="Label" value="textcolor=&quot;#FF112233&quot; height=&quot;30&quot;"/>
      <VerticalLayout><Label name="a"/><Label name="b" height="10"/></VerticalLayout></Window>)");
  ASSERT_TRUE(root);
  auto* a = static_cast<ui::Label*>(root->findByName("a")->getInterface("Label"));
  EXPECT_EQ(a->textColor(), 0xFF112233u);
  EXPECT_EQ(a->fixedHeight(), 30);
  EXPECT_EQ(root->findByName("b")->fixedHeight(), 10);
}

}  // namespace
