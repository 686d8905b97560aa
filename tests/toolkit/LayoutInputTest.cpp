// Layouts that are wrong in every way a package can be wrong: the reader keeps going with the
// documented fallbacks (control skipped, image absent, text plain) and never crashes.
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Label.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

std::string png(int w, int h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (int v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  return b + std::string(13, '\0');
}

class LayoutInputTest : public ToolkitFixture {
protected:
  std::unique_ptr<ui::Control> build(const std::string& main) {
    usePackage(ZipBuilder()
                   .add("main.xml", main)
                   .add("part.xml", "<Label name=\"from_include\" text=\"x\"/>")
                   .add("loop.xml", "<VerticalLayout><Include source=\"loop.xml\"/></VerticalLayout>")
                   .add("skin/Pic.png", png(40, 20)));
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
  EXPECT_FALSE(root->findByName("odd"));
  EXPECT_FALSE(root->findByName("inside_odd"));
  ASSERT_TRUE(root->findByName("kept"));
  EXPECT_EQ(root->findByName("kept")->fixedWidth(), 0);  // unreadable value: default kept
  EXPECT_TRUE(root->findByName("from_include"));
  EXPECT_EQ(builder_->warnings().size(), 3u);  // Blink, missing.xml, the include without source
}

TEST_F(LayoutInputTest, BrokenDocumentsGiveNoTree) {
  for (const char* xml : {"<Window><VerticalLayout></Window>", "", "not xml at all", "<Window/>"})
    EXPECT_FALSE(build(xml)) << xml;
}

TEST_F(LayoutInputTest, IncludeLoopsAndDeepNestingStop) {
  auto root = build("<VerticalLayout><Include source=\"loop.xml\"/></VerticalLayout>");
  ASSERT_TRUE(root);
  std::string deep;
  for (int i = 0; i < 90; ++i) deep += "<VerticalLayout>";
  for (int i = 0; i < 90; ++i) deep += "</VerticalLayout>";
  EXPECT_TRUE(build(deep));
  EXPECT_FALSE(builder_->warnings().empty());
}

TEST_F(LayoutInputTest, AbsurdSizesAreClamped) {
  auto root = build(R"(<Window size="99999999,-5"><HorizontalLayout name="row">
      <Control name="huge" width="2147483647" height="-20"/>
      <Control name="pos" float="true" pos="-99999999,0,99999999,10"/></HorizontalLayout></Window>)");
  ASSERT_TRUE(root);
  EXPECT_LE(root->findByName("huge")->fixedWidth(), ui::kMaxExtent);
  EXPECT_EQ(root->findByName("huge")->fixedHeight(), 0);
  pm_.setRoot(std::move(root));
  pm_.setClientSize({300, 200});
  pm_.updateLayout();
  EXPECT_LE(pm_.findControl("pos")->pos().width(), ui::kMaxExtent);
}

TEST_F(LayoutInputTest, MissingPicturesAreLeftOut) {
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
  EXPECT_EQ(images[0].source, (ui::Rect{0, 0, 40, 20}));
}

TEST_F(LayoutInputTest, BareAmpersandInAttributeIsAccepted) {
  auto root = build(R"(<VerticalLayout><Label name="l" text="Terms & Conditions"/></VerticalLayout>)");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->findByName("l")->text(), "Terms & Conditions");
}

TEST_F(LayoutInputTest, DefaultsApplyBeforeTheElementsOwnAttributes) {
  auto root = build(R"(<Window><Default name="Label" value="textcolor=&quot;#FF112233&quot; height=&quot;30&quot;"/>
      <VerticalLayout><Label name="a"/><Label name="b" height="10"/></VerticalLayout></Window>)");
  ASSERT_TRUE(root);
  auto* a = static_cast<ui::Label*>(root->findByName("a")->getInterface("Label"));
  EXPECT_EQ(a->textColor(), 0xFF112233u);
  EXPECT_EQ(a->fixedHeight(), 30);
  EXPECT_EQ(root->findByName("b")->fixedHeight(), 10);
}

}  // namespace
