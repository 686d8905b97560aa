// The drop-down list of a combo: keys, typed letters, scrolling and its place on the screen.
#include <gtest/gtest.h>

#include "toolkit/DropDownList.h"

namespace {

using ui::DropDownList;
using K = DropDownList::Key;

// The twenty languages of the settings panel, as the items' texts (with their leading blank).
std::vector<std::string> languages() {
  return {" English", " 日本語", " 简体中文", " Español", " Deutsch", " Français", " Русский",
          " Português", " العربية", " Italiano", " 繁體中文", " 한국어", " Nederlands",
          " Bahasa Indonesia", " Türkçe", " हिंदी", " ภาษาไทย", " Bahasa Melayu", " Svenska", " Čeština"};
}

TEST(DropDownListTest, KeysMoveTheHighlightAndKeepItInView) {
  DropDownList list(languages(), 28, 300, 0);  // ten rows of 28 fit in 300
  EXPECT_TRUE(list.hasScrollBar());
  struct Step { K key; int hot; int scroll; };
  const Step steps[] = {
      {K::Up, 0, 0},       {K::Down, 1, 0},     {K::PageDown, 11, 36}, {K::PageDown, 19, 260},
      {K::Down, 19, 260},  {K::PageUp, 9, 252}, {K::Home, 0, 0},       {K::End, 19, 260},
  };
  for (const auto& s : steps) {
    list.key(s.key);
    EXPECT_EQ(list.hot(), s.hot) << static_cast<int>(s.key);
    EXPECT_EQ(list.scroll(), s.scroll) << static_cast<int>(s.key);
  }
}

TEST(DropDownListTest, TypedLettersFindTheNextItemWithThatInitial) {
  DropDownList list(languages(), 28, 300, 0);
  struct Step { char32_t letter; int hot; };
  // "b" cycles through the two Bahasa items; capitals count the same, also beyond ASCII ("č"
  // finds "Čeština", Cyrillic "р" finds "Русский"); a Cyrillic "е" is no Latin "E", and a
  // letter no item starts with changes nothing.
  const Step steps[] = {{U'b', 13}, {U'B', 17}, {U'b', 13}, {U'd', 4}, {U'č', 19}, {U'Ê', 19}, {U'е', 19}, {U'р', 6}, {U'q', 6}};
  for (const auto& s : steps) {
    list.typeLetter(s.letter);
    EXPECT_EQ(list.hot(), s.hot) << static_cast<unsigned>(s.letter);
  }
  EXPECT_FALSE(list.typeLetter(U'q'));
  EXPECT_EQ(list.itemAt(list.hot() * 28 - list.scroll() + 1), 6);
}

TEST(DropDownListTest, OpensAroundTheSelectionAndScrollsByItsBar) {
  DropDownList list(languages(), 28, 300, 12);
  EXPECT_EQ(list.scroll(), 12 * 28 - 150);
  list.scrollToTrack(0);
  EXPECT_EQ(list.scroll(), 0);
  EXPECT_EQ(list.thumb(300).top, 0);
  list.scrollToTrack(300);
  EXPECT_EQ(list.scroll(), 20 * 28 - 300);
  EXPECT_EQ(list.thumb(300).bottom, 300);
  EXPECT_EQ(list.thumb(300).left, 300 - DropDownList::kScrollBarWidth);
  // Few items: no bar, and the view shrinks to them.
  DropDownList few({"a", "b"}, 28, 300, -1);
  EXPECT_FALSE(few.hasScrollBar());
  EXPECT_EQ(few.viewHeight(), 56);
  EXPECT_EQ(few.thumb(300), ui::Rect{});
  few.key(K::Up);
  EXPECT_EQ(few.hot(), 1);
}

TEST(DropDownListTest, StaysInsideTheWorkArea) {
  const ui::Rect work{0, 0, 1280, 984};  // a task bar below
  struct Case { ui::Rect box; ui::Size list; ui::Rect placed; };
  const Case cases[] = {
      // Room below: under the box.
      {{100, 200, 400, 228}, {302, 302}, {100, 228, 402, 530}},
      // Not enough room below but more above: above the box.
      {{100, 800, 400, 828}, {302, 302}, {100, 498, 402, 800}},
      // Little room either way: the larger side, cut to it.
      {{100, 400, 400, 428}, {302, 900}, {100, 428, 402, 984}},
      // Off the right edge: moved left into the area.
      {{1100, 200, 1400, 228}, {302, 302}, {978, 228, 1280, 530}},
      // A box left of the area.
      {{-50, 200, 250, 228}, {302, 100}, {0, 228, 302, 328}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DropDownList::place(c.box, c.list, work), c.placed) << c.box.left << "," << c.box.top;
}

}  // namespace
