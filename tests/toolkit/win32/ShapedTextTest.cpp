// Text of every shipped script drawn by the win32 backend: joined and shaped, in reading
// order, with links where their glyphs are, and with alpha for layered windows. The reference
// is GDI's own complex-script output (ExtTextOutW, right-to-left reading where the text is
// Arabic) of the same string in the same font, compared by the shape of the ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/win32/WinText.h"
#include "src/Package/EmbeddedPackage.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Text.h"
#include "toolkit/Toolkit.h"
#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/Win32Host.h"

namespace {

// Ink of an image: which pixels are darker than the background, cut to their bounding box.
struct Ink {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<bool> on;
  bool at(int x, int y) const { return on[static_cast<std::size_t>(y) * width + x]; }

  template <typename Dark>
  static Ink of(int w, int h, Dark dark) {
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dark(x, y)) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    Ink ink;
    if (r < 0) return ink;
    ink.left = l, ink.top = t, ink.width = r - l + 1, ink.height = b - t + 1;
    ink.on.resize(static_cast<std::size_t>(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y)
      for (int x = 0; x < ink.width; ++x) ink.on[static_cast<std::size_t>(y) * ink.width + x] = dark(l + x, t + y);
    return ink;
  }
  // The share of this ink that has ink of `o` at most one pixel away, top left corners laid on
  // each other. Anti-aliasing and mark placement may differ by a pixel; letters may not.
  double within(const Ink& o) const {
    int close = 0, all = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!at(x, y)) continue;
        ++all;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            int ox = x + dx, oy = y + dy;
            found = ox >= 0 && oy >= 0 && ox < o.width && oy < o.height && o.at(ox, oy);
          }
        close += found;
      }
    return all ? static_cast<double>(close) / all : 0;
  }
  std::string picture() const {  // for failure messages: the ink as characters
    std::string s;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < std::min(width, 160); ++x) s += at(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

int luminance(std::uint32_t argb) { return ((argb >> 16 & 0xFF) * 3 + (argb >> 8 & 0xFF) * 6 + (argb & 0xFF)) / 10; }

class ShapedTextTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 900, kHeight = 64;

  void SetUp() override {
    auto host = std::make_unique<ui::Win32Host>(GetModuleHandleW(nullptr));
    host_ = host.get();
    ui::Toolkit::setHost(std::move(host));
    ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
  }
  void TearDown() override { ui::Toolkit::terminate(); }

  // One text control, font 1 = face at size, black text from the top left, on `background`.
  std::unique_ptr<Gdiplus::Bitmap> paint(const std::string& face, int size, const std::string& text,
                                         Gdiplus::Color background = Gdiplus::Color(255, 255, 255, 255)) {
    pm_ = std::make_unique<ui::PaintManager>();
    pm_->fonts().add(ui::FontSpec{1, face, size});
    ui::LayoutBuilder builder(pm_.get());
    std::string escaped;
    for (char c : text) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    auto root = builder.loadText("<HorizontalLayout><Text name=\"t\" font=\"1\" showhtml=\"true\" valign=\"top\" "
                                 "textcolor=\"#FF000000\" text=\"" + escaped + "\"/></HorizontalLayout>");
    EXPECT_TRUE(root);
    pm_->setRoot(std::move(root));
    pm_->setClientSize({kWidth, kHeight});
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, PixelFormat32bppPARGB);
    Gdiplus::Graphics g(bitmap.get());
    g.Clear(background);
    ui::GdiplusCanvas canvas(g, host_->fonts(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    pm_->paint(canvas);
    return bitmap;
  }
  static std::uint32_t pixel(Gdiplus::Bitmap& b, int x, int y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
  }
  static Ink inkOf(Gdiplus::Bitmap& b) {
    return Ink::of(kWidth, kHeight, [&](int x, int y) { return luminance(pixel(b, x, y)) < 150; });
  }
  // GDI's drawing of the same text: black on white, same face, at the size GDI+ draws it.
  Ink reference(const std::string& face, int requested, const std::string& utf8, bool rightToLeft) {
    const int size = host_->fonts().asDrawn(ui::FontSpec{1, face, requested}).size;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    auto* px = static_cast<std::uint32_t*>(bits);
    std::fill(px, px + kWidth * kHeight, 0xFFFFFFu);
    HFONT font = CreateFontW(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                             platform::win32::widen(face).c_str());
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    std::wstring text = platform::win32::widen(utf8);
    RECT box{0, 0, kWidth, kHeight};
    // Right-aligned and right-to-left reading: GDI then lays the whole line out as Arabic.
    if (rightToLeft) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_RTLREADING | DT_RIGHT | DT_NOPREFIX);
    else ExtTextOutW(dc, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
    Ink ink = Ink::of(kWidth, kHeight, [&](int x, int y) { return luminance(px[y * kWidth + x]) < 150; });
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    return ink;
  }
  void expectSameInk(const Ink& drawn, const Ink& wanted, const std::string& what) {
    ASSERT_GT(wanted.width, 0) << what << ": the reference drew nothing";
    EXPECT_NEAR(drawn.width, wanted.width, 3) << what;
    EXPECT_NEAR(drawn.height, wanted.height, 3) << what;
    EXPECT_GT(std::min(drawn.within(wanted), wanted.within(drawn)), 0.9)
        << what << "\ndrawn:\n" << drawn.picture() << "reference:\n" << wanted.picture();
  }

  ui::Win32Host* host_ = nullptr;
  std::unique_ptr<ui::PaintManager> pm_;
};

TEST_F(ShapedTextTest, ComplexScriptsAreShapedAndInReadingOrder) {
  struct Case {
    const char* face;
    const char* text;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"DejaVu Sans", "ثبّت الآن", true},
      {"DejaVu Sans", "يقوم برنامج التثبيت بتنزيل أحدث إصدار.", true},
      {"DejaVu Sans", "فشل التثبيت (code 1603)، أعد المحاولة", true},
      {"Lohit Devanagari", "अभी इंस्टॉल करें", false},
      {"Lohit Devanagari", "इंस्टॉलर सर्वर से नवीनतम संस्करण डाउनलोड करता है", false},
      {"Loma", "ติดตั้งเดี๋ยวนี้", false},
      {"Loma", "โปรแกรมติดตั้งจะดาวน์โหลดเวอร์ชันล่าสุด", false},
  };
  for (const auto& c : cases) {
    auto drawn = paint(c.face, 28, c.text);
    expectSameInk(inkOf(*drawn), reference(c.face, 28, c.text, c.rightToLeft), c.text);
  }
}

TEST_F(ShapedTextTest, LinkInsideArabicLineIsWhereItsGlyphsAre) {
  const std::string face = "DejaVu Sans";
  auto drawn = paint(face, 18, "لقد قرأت {a}Privacy Policy{/a} وأوافق عليها");
  // The whole line reads as GDI reads it.
  expectSameInk(inkOf(*drawn), reference(face, 18, "لقد قرأت Privacy Policy وأوافق عليها", true), "line");

  auto* text = static_cast<ui::Text*>(pm_->findControl("t")->getInterface("Text"));
  ui::TextLayout layout = text->layoutText(host_->metrics());
  ui::Rect link;
  for (const auto& p : layout.pieces())
    if (p.link == 0) link = p.box;
  ASSERT_FALSE(link.empty());
  Ink blue = Ink::of(kWidth, kHeight, [&](int x, int y) {
    std::uint32_t p = pixel(*drawn, x, y);
    return (p & 0xFF) > 150 && (p >> 16 & 0xFF) < 100 && (p >> 8 & 0xFF) < 100;
  });
  ASSERT_GT(blue.width, 0) << "no link ink";
  EXPECT_GE(blue.left, link.left - 1);
  EXPECT_LE(blue.left + blue.width, link.right + 1);
  EXPECT_GT(blue.width, link.width() * 8 / 10);
  // Arabic reads from the right: the link's words are neither first nor last on screen.
  Ink all = inkOf(*drawn);
  EXPECT_GT(blue.left - all.left, 40);
  EXPECT_GT(all.left + all.width - (blue.left + blue.width), 40);
  EXPECT_EQ(layout.linkAt({blue.left + blue.width / 2, blue.top + blue.height / 2}), 0);
  EXPECT_EQ(layout.linkAt({all.left + 2, blue.top + blue.height / 2}), -1);
}

TEST_F(ShapedTextTest, RunsInFallbackFacesShareTheBaseline) {
  // The Devanagari falls back to a face with other ascent and descent than the Latin one.
  auto drawn = paint("Tahoma", 18, "अभी HD");
  auto* text = static_cast<ui::Text*>(pm_->findControl("t")->getInterface("Text"));
  ui::TextLayout layout = text->layoutText(host_->metrics());
  ASSERT_EQ(layout.pieces().size(), 2u);
  ASSERT_NE(layout.pieces()[0].font.face, layout.pieces()[1].font.face);
  auto bottomOfInk = [&](const ui::Rect& box) {
    Ink ink = Ink::of(kWidth, kHeight, [&](int x, int y) {
      return x >= box.left && x < box.right && luminance(pixel(*drawn, x, y)) < 150;
    });
    return ink.top + ink.height;
  };
  // Neither "अभी" nor "HD" reaches below the baseline.
  EXPECT_NEAR(bottomOfInk(layout.pieces()[0].box), bottomOfInk(layout.pieces()[1].box), 1);
}

TEST_F(ShapedTextTest, WrappedLinesNeverStartWithAMark) {
  // Thai without blanks and Devanagari with its vowel signs, in a box a few letters wide: the
  // lines hold whole clusters, and together they are the text.
  auto isMark = [](char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) || (c >= 0x0951 && c <= 0x0957);
  };
  for (const char* text : {"โปรแกรมติดตั้งจะดาวน์โหลดเวอร์ชันล่าสุด", "इंस्टॉलरसर्वरसेनवीनतमसंस्करणडाउनलोडकरताहै"}) {
    ui::FontTable fonts;
    ui::TextStyle style;
    style.wordBreak = true;
    ui::TextLayout layout(ui::RichText::plain(text), fonts, ui::FontSpec{0, "Tahoma", 18}, host_->metrics(), 60, style);
    layout.placeIn({0, 0, 60, 1000});
    std::string joined;
    ASSERT_GT(layout.pieces().size(), 2u) << text;
    for (const auto& p : layout.pieces()) {
      EXPECT_FALSE(isMark(platform::win32::widen(p.text).front())) << "a line starts inside a cluster: " << p.text;
      joined += p.text;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST_F(ShapedTextTest, GlyphsCarryAlphaOnTransparentWindows) {
  auto drawn = paint("DejaVu Sans", 18, "Install ثبّت", Gdiplus::Color(0, 0, 0, 0));
  int solid = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t p = pixel(*drawn, x, y);
      if ((p >> 24) == 0xFF) {
        ++solid;
        EXPECT_EQ(p & 0xFFFFFF, 0u) << x << "," << y;  // black where fully covered
      }
    }
  EXPECT_GT(solid, 50);
  EXPECT_EQ(pixel(*drawn, kWidth - 1, kHeight - 1) >> 24, 0u);  // no box around the text
}

}  // namespace
