// The win32 backend without a display: pictures decoded by GDI+, layouts painted by GDI+, and
// the font fallback for texts the requested face cannot show.
#include <gtest/gtest.h>

#include <memory>

#include "src/Common/CustomControls.h"
#include "src/Package/EmbeddedPackage.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Toolkit.h"
#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/FontCache.h"
#include "toolkit/win32/GdiplusImage.h"
#include "toolkit/win32/Win32Host.h"

namespace {

class GdiplusPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto host = std::make_unique<ui::Win32Host>(GetModuleHandleW(nullptr));
    host_ = host.get();
    ui::Toolkit::setHost(std::move(host));
    ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
    registerCustomControls();
  }
  void TearDown() override { ui::Toolkit::terminate(); }

  // Paints a layout text into a white bitmap of the given size (layout units), scaled as a
  // window at that display scale paints it.
  std::unique_ptr<Gdiplus::Bitmap> paint(const char* xml, int w, int h, int scale = 100) {
    ui::PaintManager pm;
    ui::LayoutBuilder builder(&pm);
    auto root = builder.loadText(xml);
    EXPECT_TRUE(root);
    pm.setRoot(std::move(root));
    pm.setClientSize({w, h});
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(w * scale / 100, h * scale / 100, PixelFormat32bppARGB);
    Gdiplus::Graphics g(bitmap.get());
    g.Clear(Gdiplus::Color(255, 255, 255, 255));
    if (scale != 100) g.ScaleTransform(scale / 100.0f, scale / 100.0f);
    ui::GdiplusCanvas canvas(g, host_->fonts(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    pm.paint(canvas);
    return bitmap;
  }
  static ui::Color pixel(Gdiplus::Bitmap& b, int x, int y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
  }
  static int inkIn(Gdiplus::Bitmap& b, ui::Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (pixel(b, x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  ui::Win32Host* host_ = nullptr;
};

TEST_F(GdiplusPaintTest, PicturesDecodeWithTheSizesTheLayoutsAssume) {
  struct Case { const char* path; int w, h; };
  const Case cases[] = {{"skin\\logo.png", 80, 80},          {"skin\\button_close.png", 80, 20},
                        {"skin\\bkprogress.png", 650, 6},     {"skin\\bar.png", 160, 6},
                        {"skin\\bg_message.png", 448, 184},   {"skin\\Combo_over.png", 300, 28},
                        {"skin/gif/bg20.png", 320, 320},      {"scrollbar.bmp", 176, 16}};
  for (const auto& c : cases) {
    auto image = ui::Toolkit::resources().image(*host_, c.path, std::nullopt);
    ASSERT_TRUE(image) << c.path;
    EXPECT_EQ(image->width(), c.w) << c.path;
    EXPECT_EQ(image->height(), c.h) << c.path;
  }
  EXPECT_FALSE(ui::Toolkit::resources().image(*host_, "InstallMainWnd.xml", std::nullopt));
}

TEST_F(GdiplusPaintTest, MaskColourBecomesTransparent) {
  auto plain = ui::Toolkit::resources().image(*host_, "scrollbar.bmp", std::nullopt);
  auto masked = ui::Toolkit::resources().image(*host_, "scrollbar.bmp", 0xFFFF00FFu);
  ASSERT_TRUE(plain && masked);
  auto* p = static_cast<ui::GdiplusImage&>(*plain).bitmap();
  auto* m = static_cast<ui::GdiplusImage&>(*masked).bitmap();
  EXPECT_EQ(pixel(*p, 0, 0), 0xFFFF00FFu);
  EXPECT_EQ(pixel(*m, 0, 0) >> 24, 0u);
  EXPECT_EQ(pixel(*m, 64 + 8, 8) >> 24, 0xFFu);  // the thumb stays
}

TEST_F(GdiplusPaintTest, LayoutPaintsColoursAndMarksWhereTheyBelong) {
  auto b = paint(R"(<VerticalLayout bkcolor="#FFF0F0F0">
      <HorizontalLayout height="46" childalign="center"><Button width="200" bkcolor="#FF8372FF" borderround="23,23"/></HorizontalLayout>
      <HorizontalLayout height="80"><ControlEx name="logo_install_fail" width="80" bordercolor="#FF8372FF" bordersize="3" borderround="40,40"/></HorizontalLayout>
      <Control/></VerticalLayout>)", 300, 200);
  EXPECT_EQ(pixel(*b, 150, 23), 0xFF8372FFu);  // the button's middle
  EXPECT_EQ(pixel(*b, 51, 1), 0xFFF0F0F0u);    // outside its rounded corner
  EXPECT_EQ(pixel(*b, 290, 23), 0xFFF0F0F0u);
  EXPECT_EQ(pixel(*b, 40, 46 + 40) & 0xFFFFFF, 0x8372FFu);  // the cross's middle
  EXPECT_EQ(pixel(*b, 40, 46 + 1) & 0xFFFFFF, 0x8372FFu);   // the ring's top
  EXPECT_EQ(pixel(*b, 40, 46 + 12), 0xFFF0F0F0u);           // between ring and cross
}

// A window at 150 % draws the layout through a scaling transform: the progress fill and its
// sweep cover one and a half times their layout width.
TEST_F(GdiplusPaintTest, ScaledWindowScalesTheProgressAndItsSweep) {
  const char* xml = R"(<VerticalLayout><ProgressEx name="p" height="6" min="0" max="100" value="50"
      forecolor="#FF8372FF" moveforeimage="skin\bar.png"/><Control/></VerticalLayout>)";
  auto b = paint(xml, 400, 20, 150);
  EXPECT_EQ(pixel(*b, 298, 4) & 0xFFFFFF, 0x8372FFu);  // the fill ends at 200 * 1.5
  EXPECT_EQ(pixel(*b, 302, 4), 0xFFFFFFFFu);
  EXPECT_GT(inkIn(*b, {0, 0, 240, 9}), 0);  // the 160 px sweep, 240 px on screen, drawn over it
}

// Nine-sliced pictures of a scaled window are joined once per size and kept; sizes no window
// has are drawn part by part instead of into a bitmap of their own.
TEST_F(GdiplusPaintTest, ScaledNineSliceIsJoinedOncePerSize) {
  auto image = ui::Toolkit::resources().image(*host_, "skin\\btn_yes.png", std::nullopt);
  ASSERT_TRUE(image);
  auto& picture = static_cast<ui::GdiplusImage&>(*image);
  const char* button = R"(<VerticalLayout><Button height="36" width="120"
      normalimage="file='skin\btn_yes.png' corner='18,0,18,0'"/><Control/></VerticalLayout>)";
  for (int i = 0; i < 3; ++i) paint(button, 200, 40, 150);
  EXPECT_EQ(picture.joinedCount(), 1u);
  auto b = paint(button, 200, 40, 150);
  EXPECT_GT(inkIn(*b, {0, 0, 180, 54}), 1000);
  // 16384 by 16384 would be a gigabyte in one bitmap: never joined.
  ui::PaintManager pm;
  ui::LayoutBuilder builder(&pm);
  pm.setRoot(builder.loadText(R"(<Control width="16384" height="16384"
      bkimage="file='skin\btn_yes.png' corner='18,0,18,0'"/>)"));
  pm.setClientSize({16384, 16384});
  Gdiplus::Bitmap small(100, 100, PixelFormat32bppARGB);
  Gdiplus::Graphics g(&small);
  g.ScaleTransform(1.5f, 1.5f);
  ui::GdiplusCanvas canvas(g, host_->fonts(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  pm.paint(canvas);
  EXPECT_EQ(picture.joinedCount(), 1u);
  EXPECT_NE(pixel(small, 50, 50), 0u);  // drawn all the same
}

TEST_F(GdiplusPaintTest, TextsTheFaceCannotShowUseAFaceThatCan) {
  ui::FontSpec tahoma{0, "Tahoma", 14};
  ui::FontCache& fonts = host_->fonts();
  for (const wchar_t* text : {L"Install Now", L"\x4eca\x3059\x3050\x30a4\x30f3\x30b9\x30c8\x30fc\x30eb",
                              L"\x062b\x0628\x0651\x062a \x0627\x0644\x0622\x0646",
                              L"\x0905\x092d\x0940 \x0907\x0902\x0938\x094d\x091f\x0949\x0932 \x0915\x0930\x0947\x0902",
                              L"\x0e15\x0e34\x0e14\x0e15\x0e31\x0e49\x0e07\x0e40\x0e14\x0e35\x0e4b\x0e22\x0e27\x0e19\x0e35\x0e49",
                              L"\xc9c0\xae08 \xc124\xce58"}) {
    ui::FontSpec drawn = tahoma;
    drawn.face = fonts.faceFor(tahoma, text);
    HDC dc = fonts.dc();
    HGDIOBJ old = SelectObject(dc, fonts.hfont(drawn));
    std::wstring s(text);
    std::vector<WORD> glyphs(s.size());
    GetGlyphIndicesW(dc, s.c_str(), static_cast<int>(s.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] != L' ') {
        EXPECT_NE(glyphs[i], 0xFFFF) << "character " << i << " missing in " << drawn.face;
      }
    }
  }
}

}  // namespace
