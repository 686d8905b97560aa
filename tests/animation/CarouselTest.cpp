// The banner carousel on the shipped progress page, headless on the test clock: how far the
// slides move each tick, which changes it refuses, where it goes after the last slide, and which
// pictures, texts and fonts the slides get.
#include <memory>
#include <vector>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/CAnimaEx.h"
#include "src/Common/IBannerOwner.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/Option.h"
#include "toolkit/TabLayout.h"

namespace {

class BannerOwner : public IBannerOwner {
public:
  int BannerOwnerValue(int kind) override {
    return kind == kPictureCount ? pictures : kind == kSlideWidth ? 650 : kind == kSlideHeight ? 300 : 0;
  }
  std::string BannerFontName() override { return font; }
  int pictures = 3;
  std::string font = "Microsoft YaHei";
};

class CarouselTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    openPage();
  }
  void TearDown() override {
    carousel.reset();
    w.reset();
    ToolkitFixture::TearDown();
  }
  // The main window's layout on its progress page, with texts on the first three slides and as
  // many dots as pictures, as the window leaves them.
  void openPage() {
    carousel.reset();
    w = std::make_unique<LayoutWindow>("InstallMainWnd.xml");
    ASSERT_TRUE(w->open(700, 600));
    ASSERT_TRUE(w->find<ui::TabLayout>("main_tablayout", "TabLayout")->selectItem(1));
    banner = w->find<ui::Container>("hor_banner", "Container");
    dots = w->find<ui::Container>("hor_option", "Container");
    ASSERT_TRUE(banner && dots);
    for (int i = 1; i <= 3; ++i)
      w->FindControl("anima_text_" + std::to_string(i))->setText(kTexts[i - 1]);
    packaged.clear();
    for (int i = 0; i < banner->count(); ++i) packaged.push_back(banner->itemAt(i)->bkImage());
    while (dots->count() > owner.pictures) dots->removeAt(dots->count() - 1);
    w->paintManager().updateLayout();
    bannerLeft = banner->pos().left;
    carousel = std::make_unique<CAnimaEx>(owner, banner, dots, config, store.path());
  }
  std::vector<int> lefts() const {
    std::vector<int> out;
    for (int i = 0; i < banner->count(); ++i) out.push_back(banner->itemAt(i)->pos().left);
    return out;
  }
  // The slide at `index` in the banner layout: its picture and its text label.
  ui::Control* slide(int index = 0) const { return banner->itemAt(index); }
  ui::Label* textOf(int index = 0) const {
    auto* box = static_cast<ui::Container*>(slide(index)->getInterface("Container"));
    return static_cast<ui::Label*>(box->itemAt(0)->getInterface("Label"));
  }
  void finishChange() { host_->advance(CAnimaEx::kSlideTimerMs * (CAnimaEx::kSteps + 1)); }
  std::vector<bool> dotStates() const {
    std::vector<bool> out;
    for (int i = 0; i < dots->count(); ++i)
      out.push_back(static_cast<ui::Option*>(dots->itemAt(i)->getInterface("Option"))->isSelected());
    return out;
  }

  static constexpr const char* kTexts[3] = {"first", "second", "third"};
  BannerOwner owner;
  CConfigure config;
  TempDir store;
  std::unique_ptr<LayoutWindow> w;
  std::unique_ptr<CAnimaEx> carousel;
  ui::Container* banner = nullptr;
  ui::Container* dots = nullptr;
  std::vector<std::string> packaged;
  int bannerLeft = 0;
};

TEST_F(CarouselTest, AChangeMovesFifteenStepsOf43ThenTheRestAndEnds) {
  carousel->Init();
  ASSERT_EQ(carousel->SlideCount(), 3);
  ASSERT_EQ(banner->count(), 1);
  EXPECT_EQ(textOf()->text(), "first");
  EXPECT_EQ(slide()->bkImage(), packaged[0]);
  w->seen.clear();

  carousel->Show(1);
  EXPECT_TRUE(carousel->Animating());
  EXPECT_FALSE(dots->isEnabled());
  ASSERT_EQ(lefts(), (std::vector<int>{bannerLeft, bannerLeft + 650}));
  std::vector<int> moves;
  for (int tick = 0; tick < CAnimaEx::kSteps + 1; ++tick) {
    const int before = lefts().back();
    host_->advance(CAnimaEx::kSlideTimerMs);
    moves.push_back(before - lefts().back());
  }
  std::vector<int> expected(15, 43);
  expected.push_back(5);
  // The last tick also dropped the old slide: the incoming one is all that is left.
  EXPECT_EQ(moves, expected);
  EXPECT_FALSE(carousel->Animating());
  EXPECT_TRUE(dots->isEnabled());
  EXPECT_EQ(carousel->Current(), 1);
  ASSERT_EQ(banner->count(), 1);
  EXPECT_EQ(slide()->pos().left, bannerLeft);
  EXPECT_EQ(textOf()->text(), "second");
  EXPECT_EQ(slide()->bkImage(), packaged[1]);
  EXPECT_FALSE(w->paintManager().hasTimer(carousel.get(), CAnimaEx::kSlideTimer));
  EXPECT_EQ(dotStates(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(w->seen.empty()) << "dots are selected without notifications: " << w->seen.front();
}

TEST_F(CarouselTest, RefusedChanges) {
  carousel->Show(0);  // the slide on screen; Show initialises first
  EXPECT_EQ(carousel->SlideCount(), 3);
  EXPECT_FALSE(carousel->Animating());

  carousel->Show(2);
  host_->advance(CAnimaEx::kSlideTimerMs * 3);
  carousel->Show(1);  // while sliding
  carousel->Next();
  finishChange();
  EXPECT_EQ(carousel->Current(), 2);
  EXPECT_EQ(textOf()->text(), "third");
  EXPECT_EQ(banner->count(), 1);

  // One picture: one slide, nothing ever moves.
  owner.pictures = 1;
  openPage();
  carousel->Init();
  carousel->Show(1);
  carousel->Next();
  EXPECT_FALSE(carousel->Animating());
  EXPECT_EQ(carousel->Current(), 0);
  EXPECT_EQ(banner->count(), 1);
  EXPECT_EQ(dots->count(), 1);

  // No pictures: no slides, and Show leaves the empty banner alone.
  owner.pictures = 0;
  openPage();
  carousel->Show(1);
  EXPECT_EQ(carousel->SlideCount(), 0);
  EXPECT_EQ(banner->count(), 0);
  EXPECT_FALSE(carousel->Animating());
}

TEST_F(CarouselTest, NextAfterTheLastSlideMovesOnToSlideZeroTheSameWay) {
  carousel->Init();
  carousel->Next();
  finishChange();
  carousel->Next();
  finishChange();
  ASSERT_EQ(carousel->Current(), 2);

  carousel->Next();
  ASSERT_EQ(lefts(), (std::vector<int>{bannerLeft, bannerLeft + 650})) << "slide 0 comes in on the right";
  host_->advance(CAnimaEx::kSlideTimerMs);
  EXPECT_EQ(lefts(), (std::vector<int>{bannerLeft - 43, bannerLeft + 650 - 43}));
  finishChange();
  EXPECT_EQ(carousel->Current(), 0);
  EXPECT_EQ(textOf()->text(), "first");
  EXPECT_EQ(dotStates(), (std::vector<bool>{true, false, false}));

  // A dot to the left slides the other way: the slide comes in from the left.
  carousel->Show(2);
  finishChange();
  carousel->Show(1);
  ASSERT_EQ(banner->count(), 2);
  host_->advance(CAnimaEx::kSlideTimerMs);
  EXPECT_EQ(lefts(), (std::vector<int>{bannerLeft - 650 + 43, bannerLeft + 43}));
  EXPECT_EQ(textOf(0)->text(), "second");
  finishChange();
  EXPECT_EQ(lefts(), (std::vector<int>{bannerLeft}));
  EXPECT_EQ(textOf()->text(), "second");
  EXPECT_EQ(dotStates(), (std::vector<bool>{false, true, false}));
}

TEST_F(CarouselTest, ReloadTakesOnlyDownloadedPicturesThatDecodeFromTheStoreFolder) {
  owner.pictures = 4;
  openPage();
  TempDir outside;
  ASSERT_TRUE(platform::writeFileAtomic(store.file("1.png"), tinyPng(650, 300)));
  ASSERT_TRUE(platform::writeFileAtomic(store.file("2.png"), "no picture"));
  ASSERT_TRUE(platform::writeFileAtomic(outside.file("4.png"), tinyPng(650, 300)));
  // A stored path that climbs out of the folder to a real picture.
  const std::string escaping = platform::joinPath(
      platform::joinPath(store.path(), ".."), platform::joinPath(platform::fileNameOf(outside.path()), "4.png"));
  ASSERT_TRUE(platform::fileExists(escaping));
  const std::vector<std::string> stored = {store.file("1.png"), store.file("2.png"), store.file("3.png"), escaping};
  for (int sort = 1; sort <= 4; ++sort)
    config.setCbsBanner(sort, BannerInfo{"https://example.invalid/b.png", "", "", stored[sort - 1], sort});

  carousel->Init();
  carousel->Reload();
  EXPECT_EQ(textOf()->text(), "first") << "the slide on screen keeps its look";

  const std::vector<std::string> pictures = {stored[0], packaged[1], packaged[2], packaged[3]};
  for (int index : {1, 2, 3, 0}) {
    carousel->Next();
    finishChange();
    ASSERT_EQ(carousel->Current(), index);
    EXPECT_EQ(slide()->bkImage(), pictures[index]) << index;
    EXPECT_EQ(textOf()->text(), "") << index;
  }
  EXPECT_TRUE(ui::Toolkit::canLoadImage(stored[0]));
  EXPECT_FALSE(ui::Toolkit::canLoadImage(escaping)) << "a file outside the store folder was read";
  EXPECT_FALSE(ui::Toolkit::canLoadImage(outside.file("4.png")));
}

TEST_F(CarouselTest, SlideTextsUseTheLanguageFontAtSize14WhenTheTableHasIt) {
  const struct {
    const char* face;  // the banner font of a language
    int font;          // id in the shipped table; -1 keeps the default font
  } cases[] = {
      {"Microsoft YaHei", 24},  // English, Chinese
      {"Times New Roman", 6},   // Spanish to Italiano
      {"Meiryo UI", -1},        // Japanese: only a bold entry at 14
      {"batang", -1},           // Korean: the same
  };
  for (const auto& c : cases) {
    owner.font = c.face;
    openPage();
    carousel->Init();
    EXPECT_EQ(textOf()->font(), c.font) << c.face;
    carousel->Next();
    finishChange();
    EXPECT_EQ(textOf()->font(), c.font) << c.face;
  }
  // The slide as it is laid out: 650 by 300, the text band 92 high over the whole width.
  w->paintManager().updateLayout();
  EXPECT_EQ(slide()->pos().width(), 650);
  EXPECT_EQ(slide()->pos().height(), 300);
  EXPECT_EQ(textOf()->pos().height(), CAnimaEx::kTextHeight);
  EXPECT_EQ(textOf()->textPadding(), (ui::Rect{25, 0, 25, 0}));
  EXPECT_EQ(textOf()->textColor(), 0xFF333333u);
}

}  // namespace
