// The inline markup of texts and the attribute values of layouts.
#include <gtest/gtest.h>

#include "toolkit/AttributeParser.h"
#include "toolkit/RichText.h"
#include "toolkit/TextLayout.h"
#include "toolkit/headless/FixedTextMetrics.h"

namespace {

using ui::RichText;

// Runs written compactly: text, or "|" for a line break, with font/colour/link/underline.
std::string describe(const std::vector<ui::TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    if (r.lineBreak) { out += "|"; continue; }
    out += "[" + r.text;
    if (r.font >= 0) out += " f" + std::to_string(r.font);
    if (r.color) { char buf[16]; std::snprintf(buf, sizeof buf, " c%06X", *r.color & 0xFFFFFF); out += buf; }
    if (r.link >= 0) out += " a" + std::to_string(r.link);
    if (r.underline) out += " u";
    out += "]";
  }
  return out;
}

TEST(MarkupTest, ParsesTagsIntoRuns) {
  struct Case { const char* markup; const char* runs; };
  const Case cases[] = {
      {"plain", "[plain]"},
      {"{f 1}big{/f} small", "[big f1][ small]"},
      {"{c #8372FF}violet{/c}", "[violet c8372FF]"},
      {"I agree to the {a}Privacy Policy{/a} and {a}License{/a}",
       "[I agree to the ][Privacy Policy a0][ and ][License a1]"},
      {"{u}under{/u}", "[under u]"},
      {"one{n}{/n}two", "[one]|[two]"},
      {"{p}first{/p}{p}second{/p}", "[first]|[second]|"},
      // Closing tags without an opening one are ignored, also with a blank after the slash.
      {"{f 1}text{/c}{/f}", "[text f1]"},
      {"a{/ p}b", "[a]|[b]"},
      {"{/a}{/u}{/f}x", "[x]"},
      // Nested: the inner font wins, and the outer comes back.
      {"{f 1}a{f 2}b{/f}c{/f}", "[a f1][b f2][c f1]"},
      // Not tags: kept as written.
      {"{unknown} {f} {c nothex}", "[{unknown} {f} {c nothex}]"},
      {"unbalanced { brace", "[unbalanced { brace]"},
      {"%0.f%%", "[%0.f%%]"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(RichText::parse(c.markup)), c.runs) << c.markup;
}

TEST(MarkupTest, LinkCountAndStrippedText) {
  EXPECT_EQ(RichText::linkCount("{a}x{/a} and {a}y{/a}"), 2);
  EXPECT_EQ(RichText::linkCount("no links"), 0);
  EXPECT_EQ(RichText::stripped("{f 1}Are you sure?{/f}{/c}"), "Are you sure?");
  // Without showhtml the braces are text.
  EXPECT_EQ(describe(RichText::plain("{f 1}x")), "[{f 1}x]");
}

// A hostile text of braces: every one is text, and the tags after them still work.
TEST(MarkupTest, BracesWithoutTagsStayText) {
  std::string braces(1 << 20, '{');
  auto runs = RichText::parse(braces + "{a}link{/a}");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, braces);
  EXPECT_EQ(describe({runs[1]}), "[link a0]");
  // A closing brace too far away for a tag leaves the opening one as text.
  EXPECT_EQ(describe(RichText::parse("{f " + std::string(40, '0') + "1}x")), "[{f " + std::string(40, '0') + "1}x]");
}

TEST(MarkupTest, AttributeValues) {
  using P = ui::AttributeParser;
  EXPECT_EQ(P::color("#FF8372FF"), 0xFF8372FFu);
  EXPECT_EQ(P::color("#198372FF"), 0x198372FFu);
  EXPECT_EQ(P::color("#8372FF"), 0xFF8372FFu);
  EXPECT_EQ(P::color("#ff28bf74"), 0xFF28BF74u);
  EXPECT_FALSE(P::color("#12345"));
  EXPECT_FALSE(P::color("red"));
  EXPECT_EQ(P::rect("0,8,0,8"), (ui::Rect{0, 8, 0, 8}));
  EXPECT_EQ(P::rect("25,15,25"), (ui::Rect{25, 15, 25, 0}));
  EXPECT_FALSE(P::rect("a,b"));
  EXPECT_EQ(P::size("23")->cx, 23);
  EXPECT_EQ(P::size("650,560")->cy, 560);
  EXPECT_EQ(P::boolean("true"), true);
  EXPECT_FALSE(P::boolean("yes"));
  // Absurd numbers are clamped, not wrapped.
  EXPECT_LE(*P::integer("99999999999999"), 4 * ui::kMaxExtent);
  EXPECT_EQ(P::normalisePath("skin\\anima\\1.png"), "skin/anima/1.png");

  auto d = P::image("file='skin\\button_min.png' source='20,0,40,20' corner='3,0,3,0' mask='#FFFF00FF'");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->file, "skin\\button_min.png");
  EXPECT_EQ(d->source, (ui::Rect{20, 0, 40, 20}));
  EXPECT_EQ(d->corner, (ui::Rect{3, 0, 3, 0}));
  EXPECT_EQ(d->mask, 0xFFFF00FFu);
  EXPECT_EQ(P::image("skin/waiting.png")->file, "skin/waiting.png");
  EXPECT_FALSE(P::image("file='unterminated"));
}

TEST(MarkupTest, WrapsAlignsAndHitsLinks) {
  ui::FixedTextMetrics metrics;  // Tahoma 12 default: 6 px per ASCII character, 16 px lines
  ui::FontTable fonts;
  ui::TextStyle style;
  style.wordBreak = true;
  style.align = ui::TextStyle::Align::Centre;
  style.valign = ui::TextStyle::Align::Near;
  auto runs = RichText::parse("aaaa bbbb {a}cccc{/a}");
  ui::TextLayout layout(runs, fonts, fonts.defaultFont(), metrics, 60, style);
  EXPECT_EQ(layout.extent(), (ui::Size{60, 32}));  // "aaaa bbbb " fills 60; the link wraps
  layout.placeIn({0, 0, 100, 100});
  EXPECT_EQ(layout.linkAt({50, 20}), 0);
  EXPECT_EQ(layout.linkAt({50, 5}), -1);

  ui::TextStyle oneLine;
  oneLine.endEllipsis = true;
  ui::TextLayout cut(RichText::plain("abcdefghijklmnop"), fonts, fonts.defaultFont(), metrics, 60, oneLine);
  cut.placeIn({0, 0, 60, 20});
  ASSERT_EQ(cut.pieces().size(), 1u);
  EXPECT_EQ(cut.pieces()[0].text, "abcdefg...");
  EXPECT_LE(cut.extent().cx, 60);

  // Ideographs break anywhere, even without blanks.
  ui::TextLayout cjk(RichText::plain("日本語日本語"), fonts, fonts.defaultFont(), metrics, 40, style);
  EXPECT_EQ(cjk.extent(), (ui::Size{36, 2 * 16}));  // three 12-pixel ideographs per line
}

}  // namespace
