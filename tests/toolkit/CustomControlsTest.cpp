// What the installer's own controls paint, recorded by the headless canvas, and how the
// progress sweep moves on the test clock.
#include "src/Common/COptionExUI.h"
#include "src/Common/CProgressExUI.h"
#include "tests/support/TinyPicture.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

using ui::DrawOp;

// One window holding every control the tests paint: two result logos and a plain ControlEx that
// share a border colour, the settings option, two banner dots in one group, and two progress bars
// whose sweep picture either is in the package ("bar.png") or is not ("missing.png").
const char* kLayout = R"(<Window size="700,300"><VerticalLayout>
  <HorizontalLayout height="80">
    <ControlEx name="logo_install_ok" width="80" bordercolor="#FF8372FF" bordersize="3" borderround="40,40" bkcolor="#198372FF"/>
    <ControlEx name="logo_install_fail" width="80" bordercolor="#FF8372FF" bordersize="3" borderround="40,40"/>
    <ControlEx name="plain" width="80" bordercolor="#FF8372FF"/>
  </HorizontalLayout>
  <HorizontalLayout height="17">
    <OptionEx name="install_setting" width="172" textcolor="#FF8372FF" text="Custom Install"/>
  </HorizontalLayout>
  <HorizontalLayout height="6">
    <OptionEx name="dot0" width="16" group="image_play_option" colorround="3,3" borderround="3,3" bkcolor="#7F8372FF" selectedbkcolor="#FF8372FF" selected="true"/>
    <OptionEx name="dot1" width="16" group="image_play_option" colorround="3,3" borderround="3,3" bkcolor="#7F8372FF" selectedbkcolor="#FF8372FF"/>
  </HorizontalLayout>
  <ProgressEx name="bar" width="600" height="6" min="0" max="100" forecolor="#FF8372FF" moveforeimage="bar.png"/>
  <ProgressEx name="nobar" width="600" height="6" min="0" max="100" forecolor="#FF8372FF" moveforeimage="missing.png"/>
  <Control/>
</VerticalLayout></Window>)";

class CustomControlsTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    // The package has to be in place before open(), because the window reads c.xml and bar.png
    // from it; bar.png is 160 by 6 pixels, and the sweep tests below rely on that width.
    usePackage(ZipBuilder().add("c.xml", kLayout).add("bar.png", tinyPng(160, 6)));
    ASSERT_TRUE(w->open());
    // Gives every control its position, so a test can read pos() before its first paint.
    w->paintManager().updateLayout();
  }
  void TearDown() override {
    // The window is dropped first, while the package and host that the base fixture set up still
    // exist.
    w.reset();
    ToolkitFixture::TearDown();
  }
  // Draw operations of one control painted on its own.
  // The canvas reports 100 % as the windows' canvases do: a scaled window scales by transform
  // (GdiplusPaintTest.ScaledWindowScalesTheProgressAndItsSweep).
  std::vector<DrawOp> paintOf(const char* name, DrawOp::Kind kind) {
    // Layout is refreshed on each call because tests change the selection, values and attributes
    // between paints.
    w->paintManager().updateLayout();
    ui::RecordingCanvas canvas;
    ui::Control* c = w->FindControl(name);
    // Painting a single control into its own rectangle records only that control's operations, so
    // an index such as ok[0] refers to it alone.
    c->paint(canvas, c->pos());
    return canvas.of(kind);
  }
  CProgressExUI* bar(const char* name = "bar") { return w->find<CProgressExUI>(name, "ProgressEx"); }
  std::unique_ptr<LayoutWindow> w = std::make_unique<LayoutWindow>("c.xml");
};

TEST_F(CustomControlsTest, ResultLogosDrawCheckMarkAndCross) {
  // The check mark is two lines. Every coordinate is an offset from the control's rectangle, so
  // the test holds wherever the layout puts the logo.
  auto ok = paintOf("logo_install_ok", DrawOp::Kind::Line);
  ASSERT_EQ(ok.size(), 2u);
  ui::Rect r = w->FindControl("logo_install_ok")->pos();
  EXPECT_FLOAT_EQ(ok[0].from.x, r.left + 25.f);
  EXPECT_FLOAT_EQ(ok[0].from.y, r.top + 42.f);
  EXPECT_FLOAT_EQ(ok[0].to.y, r.bottom - 27.08f);
  EXPECT_FLOAT_EQ(ok[1].from.x, r.right - 23.5f);
  EXPECT_EQ(ok[0].pen.color, 0xFF8372FFu);
  EXPECT_FLOAT_EQ(ok[0].pen.width, 6.f);
  EXPECT_EQ(ok[0].pen.cap, ui::Pen::Cap::Square);

  // The cross also uses two lines, inset 25.83 from each side: the first starts at the left, and
  // the second starts at the right.
  auto fail = paintOf("logo_install_fail", DrawOp::Kind::Line);
  ASSERT_EQ(fail.size(), 2u);
  ui::Rect f = w->FindControl("logo_install_fail")->pos();
  EXPECT_FLOAT_EQ(fail[0].from.x, f.left + 25.83f);
  EXPECT_FLOAT_EQ(fail[0].to.x, f.right - 25.83f);
  EXPECT_FLOAT_EQ(fail[1].from.x, f.right - 25.83f);
  EXPECT_FLOAT_EQ(fail[1].to.y, f.bottom - 25.83f);

  // The plain ControlEx has neither the logos' names nor their border size and rounding, and it
  // draws no lines at all.
  EXPECT_TRUE(paintOf("plain", DrawOp::Kind::Line).empty());
  // The ring itself is the base paint: rounded fill and border.
  EXPECT_EQ(paintOf("logo_install_ok", DrawOp::Kind::Border).at(0).round, (ui::Size{40, 40}));
}

TEST_F(CustomControlsTest, SettingsChevronPointsDownThenUp) {
  auto* option = w->find<COptionExUI>("install_setting", "OptionEx");
  ui::Rect r = option->pos();
  // While unselected, the chevron's first stroke goes down from top + 6 to top + 11 and ends 8 px
  // short of the right edge.
  auto down = paintOf("install_setting", DrawOp::Kind::Line);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_FLOAT_EQ(down[0].from.y, r.top + 6.f);
  EXPECT_FLOAT_EQ(down[0].to.y, r.top + 11.f);
  EXPECT_FLOAT_EQ(down[0].to.x, r.right - 8.f);
  EXPECT_EQ(down[0].pen.color, 0xFF8372FFu);
  EXPECT_EQ(down[0].pen.cap, ui::Pen::Cap::Round);
  // Once the option is selected, the same strokes run the other way, so the chevron points up.
  option->selected(true);
  auto up = paintOf("install_setting", DrawOp::Kind::Line);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_FLOAT_EQ(up[0].from.y, r.top + 11.f);
  EXPECT_FLOAT_EQ(up[0].to.y, r.top + 6.f);
}

TEST_F(CustomControlsTest, BannerDotsAreNarrowUnlessChosen) {
  // The chosen dot fills its whole 16 px with selectedbkcolor. The other dot is a 6 px pill, 5 px
  // in from its left edge, which centres it: (16 - 6) / 2 = 5.
  auto chosen = paintOf("dot0", DrawOp::Kind::RoundFill);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].rect.width(), 16);
  EXPECT_EQ(chosen[0].color, 0xFF8372FFu);
  auto other = paintOf("dot1", DrawOp::Kind::RoundFill);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].rect.width(), 6);
  EXPECT_EQ(other[0].rect.left, w->FindControl("dot1")->pos().left + 5);
  EXPECT_EQ(other[0].round, (ui::Size{3, 3}));
  EXPECT_EQ(other[0].color, 0x7F8372FFu);
}

TEST_F(CustomControlsTest, SweepMovesWithTheValueAndStopsAtTheEnd) {
  CProgressExUI* p = bar();
  ui::Rect r = p->pos();
  EXPECT_TRUE(paintOf("bar", DrawOp::Kind::Image).empty());  // at the minimum nothing happens
  EXPECT_FALSE(p->imageLoaded());

  // At 50 of 0..100 the fill is 300 of 600 px; the picture is drawn at its full 160 px from the
  // left edge, and the sweep timer starts.
  p->setValue(50);
  auto first = paintOf("bar", DrawOp::Kind::Image);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rect, (ui::Rect{r.left, r.top, r.left + 160, r.top + 6}));
  EXPECT_TRUE(w->paintManager().hasTimer(p, CProgressExUI::kSweepTimer));
  host_->advance(100);  // 50 of 100: 10 pixels per tick
  EXPECT_EQ(p->sweep().left, 10);
  auto moved = paintOf("bar", DrawOp::Kind::Image);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].rect.left, r.left + 10);

  // Near the end of the fill (300 px) the picture is cut on the right, then starts over.
  host_->advance(1500);  // left = 160
  // After 1500 ms more at 10 px per 100 ms, left is 10 + 150 = 160. The fill ends at 300, so only
  // 300 - 160 = 140 px of the picture are drawn, taken from its left part.
  auto cut = paintOf("bar", DrawOp::Kind::Image);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].rect, (ui::Rect{r.left + 160, r.top, r.left + 300, r.top + 6}));
  EXPECT_EQ(cut[0].source, (ui::Rect{0, 0, 140, 6}));
  // Another 700 ms gives left = 230, which leaves 70 px before 300. That is under half of 160, so
  // the sweep goes back to 0 and this paint draws nothing.
  host_->advance(700);  // left = 230: only 70 px left, less than half the picture
  EXPECT_TRUE(paintOf("bar", DrawOp::Kind::Image).empty());
  EXPECT_EQ(p->sweep().left, 0);

  // At the maximum the sweep ends entirely: the timer is gone, the picture is released and the
  // sweep rectangle is empty.
  p->setValue(100);
  EXPECT_TRUE(paintOf("bar", DrawOp::Kind::Image).empty());
  EXPECT_FALSE(w->paintManager().hasTimer(p, CProgressExUI::kSweepTimer));
  EXPECT_FALSE(p->imageLoaded());
  EXPECT_EQ(p->sweep(), ui::Rect{});
}

TEST_F(CustomControlsTest, MissingSweepPictureLeavesAPlainBar) {
  // When the picture cannot be loaded there is no image and no timer; the bar still fills with its
  // colour.
  CProgressExUI* p = bar("nobar");
  p->setValue(50);
  EXPECT_TRUE(paintOf("nobar", DrawOp::Kind::Image).empty());
  EXPECT_FALSE(w->paintManager().hasTimer(p, CProgressExUI::kSweepTimer));
  // A new picture name drops the old one and is tried again.
  p->setAttribute("moveforeimage", "bar.png");
  // Setting a new name clears the failed state, so the next paint loads bar.png and starts the
  // timer.
  EXPECT_EQ(paintOf("nobar", DrawOp::Kind::Image).size(), 1u);
  EXPECT_TRUE(w->paintManager().hasTimer(p, CProgressExUI::kSweepTimer));
  // The bar fills with its colour either way: half of it at 50.
  p->setAttribute("moveforeimage", "missing.png");
  auto fills = paintOf("nobar", DrawOp::Kind::Fill);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.back().color, 0xFF8372FFu);
  // The last fill is the bar's colour fill: half of 600 px at 50 of 0..100.
  EXPECT_EQ(fills.back().rect.width(), 300);
}

}  // namespace
