// Reading order, wrapping and cutting of texts in right-to-left and complex scripts, with the
// headless backend's fixed metric (ASCII 6 px, other characters 12 px at the default size).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/PaintManager.h"
#include "toolkit/TextLayout.h"
#include "toolkit/headless/FixedTextMetrics.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

using ui::RichText;

struct Seen {
  std::string text;
  bool rightToLeft;
  int link;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{\"" << s.text << "\", " << (s.rightToLeft ? "rtl" : "ltr") << ", link " << s.link << "}";
}

// The pieces of the laid-out text from left to right and top to bottom.
std::vector<Seen> seen(const std::string& markup, int width, ui::TextStyle style = {}) {
  ui::FixedTextMetrics metrics;
  ui::FontTable fonts;
  ui::TextLayout layout(RichText::parse(markup), fonts, fonts.defaultFont(), metrics, width, style);
  layout.placeIn({0, 0, width > 0 ? width : 1000, 200});
  std::vector<Seen> out;
  for (const auto& p : layout.pieces()) out.push_back({p.text, p.rightToLeft(), p.link});
  return out;
}

TEST(BidiLayoutTest, RunsOfALineStandInReadingOrder) {
  struct Case {
    const char* markup;
    bool languageRightToLeft;
    std::vector<Seen> leftToRight;
  };
  const Case cases[] = {
      // A Latin link inside an Arabic sentence: the sentence starts at the right.
      {"لقد قرأت {a}Privacy Policy{/a} وأوافق", false,
       {{" وأوافق", true, -1}, {"Privacy Policy", false, 0}, {"لقد قرأت ", true, -1}}},
      // Latin words and digits inside Arabic keep their own order; the closing bracket is the
      // Arabic side's (drawn mirrored) and ends up at the left.
      {"فشل التثبيت (code 1603)", false,
       {{")", true, -1}, {"code 1603", false, -1}, {"فشل التثبيت (", true, -1}}},
      // Arabic inside a Latin sentence.
      {"Install العربية now", false, {{"Install ", false, -1}, {"العربية", true, -1}, {" now", false, -1}}},
      // An Arabic page: a text starting with the product name still reads from the right.
      {"Orvanta جاهز", true, {{" جاهز", true, -1}, {"Orvanta", false, -1}}},
      {"Orvanta جاهز", false, {{"Orvanta ", false, -1}, {"جاهز", true, -1}}},
      // Arabic-Indic digits after Arabic letters read left to right.
      {"الخطوة ١٢", false, {{"١٢", false, -1}, {"الخطوة ", true, -1}}},
  };
  for (const auto& c : cases) {
    ui::TextStyle style;
    style.rightToLeft = c.languageRightToLeft;
    EXPECT_EQ(seen(c.markup, 0, style), c.leftToRight) << c.markup;
  }
}

TEST(BidiLayoutTest, WrappedRightToLeftLinesKeepTheirOwnOrderAndLinks) {
  ui::TextStyle style;
  style.wordBreak = true;
  // 12 px per letter: "واحد {a}اثنان{/a} " is 48 + 6 + 60 + 6 = 120 px, then the third word
  // starts the second line.
  const std::vector<Seen> expected = {{" ", true, -1}, {"اثنان", true, 0}, {"واحد ", true, -1}, {"ثلاثة", true, -1}};
  EXPECT_EQ(seen("واحد {a}اثنان{/a} ثلاثة", 120, style), expected);

  ui::FixedTextMetrics metrics;
  ui::FontTable fonts;
  ui::TextLayout layout(RichText::parse("واحد {a}اثنان{/a} ثلاثة"), fonts, fonts.defaultFont(), metrics, 120, style);
  layout.placeIn({0, 0, 120, 100});
  // The link's word is left of the first word on the first line: hits follow what is drawn.
  EXPECT_EQ(layout.linkAt({6 + 30, layout.pieces()[1].box.top + 2}), 0);
  EXPECT_EQ(layout.linkAt({66 + 24, layout.pieces()[1].box.top + 2}), -1);
}

TEST(BidiLayoutTest, EllipsisEndsTheLogicalText) {
  ui::TextStyle style;
  style.endEllipsis = true;
  struct Case {
    const char* text;
    int width;
    std::vector<Seen> leftToRight;
  };
  const Case cases[] = {
      // Right to left: the kept beginning is at the right and the dots at the left end.
      {"واحد اثنان ثلاثة", 100, {{"واحد اث...", true, -1}}},
      // Left to right with an Arabic word cut: the dots follow at the right end.
      {"abc واحد اثنان", 80, {{"abc ", false, -1}, {"واح", true, -1}, {"...", false, -1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(seen(c.text, c.width, style), c.leftToRight) << c.text;
}

TEST(BidiLayoutTest, LongWordsAreCutBetweenClustersOnly) {
  ui::TextStyle style;
  style.wordBreak = true;
  // Thai has no blanks between words; a consonant with its vowel and tone mark is one cluster
  // (36 px here), so each line of 30 px takes one whole cluster and no line starts with a mark.
  auto lines = seen("กี่กี่กี่", 30, style);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) EXPECT_EQ(l.text, "กี่");
  // Devanagari: a virama or a vowel sign stays with the consonant before it.
  lines = seen("स्टॉल", 30, style);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "स्");
  EXPECT_EQ(lines[1].text, "टॉ");
  EXPECT_EQ(lines[2].text, "ल");
}

class BidiPaintTest : public ToolkitFixture {};

TEST_F(BidiPaintTest, HeadlessCanvasRecordsRunsInVisualOrder) {
  ui::PaintManager pm;
  ui::LayoutBuilder builder(&pm);
  pm.setRoot(builder.loadText(R"(<HorizontalLayout><Text name="t" showhtml="true" text="لقد قرأت {a}Privacy Policy{/a} وأوافق"/></HorizontalLayout>)"));
  pm.setClientSize({400, 30});
  ui::RecordingCanvas canvas;
  pm.paint(canvas);
  auto strings = canvas.of(ui::DrawOp::Kind::String);
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].text, " وأوافق");
  EXPECT_TRUE(strings[0].rightToLeft);
  EXPECT_EQ(strings[1].text, "Privacy Policy");
  EXPECT_FALSE(strings[1].rightToLeft);
  EXPECT_EQ(strings[1].color, pm.linkColor());
  EXPECT_EQ(strings[2].text, "لقد قرأت ");
  EXPECT_LT(strings[0].rect.right, strings[1].rect.left + 1);
  EXPECT_LT(strings[1].rect.right, strings[2].rect.left + 1);
}

}  // namespace
