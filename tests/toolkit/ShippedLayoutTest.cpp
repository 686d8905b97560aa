// The layouts the installer ships, read headless from the package this test carries: the sizes
// the window code relies on, the initial states, and that every picture they name is there.
#include <cstdio>
#include <functional>
#include <set>

#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/AttributeParser.h"
#include "toolkit/Button.h"
#include "toolkit/Combo.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/Option.h"
#include "toolkit/TabLayout.h"

namespace {

using ui::Rect;

// Each test gets the fixture's headless host and embedded package, so every layout read here is
// the one the test executable carries.
class ShippedLayoutTest : public ToolkitFixture {};

// Keeps only the width and height, e.g. {225,198,425,244} becomes {0,0,200,46}. It is used where
// the position depends on the surrounding layout but the size is fixed.
Rect sizeOnly(const Rect& r) { return {0, 0, r.width(), r.height()}; }

TEST_F(ShippedLayoutTest, MainWindowTakesTheSizesTheWindowCodeAssumes) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  // open() asks for 600x400, but the size given in the layout wins.
  EXPECT_EQ(sizeOnly(w.bounds()), (Rect{0, 0, 650, 560}));
  EXPECT_EQ(w.rectOf("root_layout").width(), 650);
  EXPECT_EQ(w.rectOf("backgroudlayout").height(), 371);
  // The install button is pinned exactly: it is 200 wide and centred in 650, so 225 + 200 + 225.
  EXPECT_EQ(w.rectOf("install_btn"), (Rect{225, 198, 425, 244}));
  EXPECT_EQ(w.rectOf("layout_bottom_set").height(), 48);
  EXPECT_EQ(sizeOnly(w.rectOf("license_checkbox")), (Rect{0, 0, 16, 16}));
  EXPECT_EQ(w.rectOf("license_link").width(), 420);
  EXPECT_EQ(w.rectOf("install_setting").width(), 172);
  EXPECT_EQ(w.rectOf("extra_text").width(), 586);
  // The settings panel fills what the window gives below the start page (571 - 371).
  w.setBounds({0, 0, 650, 571});
  EXPECT_EQ(w.rectOf("set_layout").height(), 200);
  EXPECT_EQ(sizeOnly(w.rectOf("language_combox")), (Rect{0, 0, 300, 28}));
  EXPECT_EQ(sizeOnly(w.rectOf("install_file_path_edit")), (Rect{0, 0, 470, 28}));
  EXPECT_EQ(sizeOnly(w.rectOf("browser_btn")), (Rect{0, 0, 110, 28}));
  // Window buttons sit at the top right, inside the caption.
  Rect close = w.rectOf("closebtn");
  EXPECT_EQ(sizeOnly(close), (Rect{0, 0, 20, 20}));
  // The close button must end within the window and start in its last 50 pixels, and the minimise
  // button must end left of it.
  EXPECT_LE(close.right, 650);
  EXPECT_GT(close.left, 600);
  EXPECT_LT(w.rectOf("minbtn").right, close.left);
}

TEST_F(ShippedLayoutTest, ProgressPageAndResultPageSizes) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  auto* tab = w.find<ui::TabLayout>("main_tablayout", "TabLayout");
  ASSERT_TRUE(tab);
  ASSERT_TRUE(tab->selectItem(1));
  // On the progress tab the window is 360 high, which the later bottom check of the progress bar
  // relies on.
  w.setBounds({0, 0, 650, 360});
  EXPECT_EQ(sizeOnly(w.rectOf("hor_banner")), (Rect{0, 0, 650, 300}));
  EXPECT_EQ(sizeOnly(w.rectOf("anima_text_1")), (Rect{0, 0, 650, 92}));
  // The dot row is a 6-pixel strip from y 284 to 290, inside the 300-pixel banner.
  EXPECT_EQ(w.rectOf("hor_option"), (Rect{0, 284, 650, 290}));
  EXPECT_EQ(w.rectOf("install_progress").height(), 6);
  EXPECT_LE(w.rectOf("install_progress").bottom, 360);
  // Automatic width, never below its minimum.
  EXPECT_GE(w.rectOf("install_minbtn").width(), 72);
  // An empty caption shrinks the button to exactly its 72-pixel minimum, and a long one must widen
  // it past 200.
  w.FindControl("install_minbtn")->setText("");
  EXPECT_EQ(w.rectOf("install_minbtn").width(), 72);
  w.FindControl("install_minbtn")->setText("A rather long caption for the minimize button");
  EXPECT_GT(w.rectOf("install_minbtn").width(), 200);

  // Back on the start tab at the compact 371 height, the second page of page_layout is the result
  // page, with a success variant and a failure variant.
  tab->selectItem(0);
  w.setBounds({0, 0, 650, 371});
  auto* pages = w.find<ui::TabLayout>("page_layout", "TabLayout");
  ASSERT_TRUE(pages && pages->selectItem(1));
  EXPECT_EQ(sizeOnly(w.rectOf("logo_install_ok")), (Rect{0, 0, 80, 80}));
  EXPECT_EQ(sizeOnly(w.rectOf("start_app")), (Rect{0, 0, 200, 46}));
  // Only one result layout is shown at a time, and swapping them is what lets the failure logo and
  // retry button be measured.
  w.FindControl("layout_install_ok")->setVisible(false);
  w.FindControl("layout_install_fail")->setVisible(true);
  EXPECT_EQ(sizeOnly(w.rectOf("logo_install_fail")), (Rect{0, 0, 80, 80}));
  EXPECT_EQ(sizeOnly(w.rectOf("retry_btn")), (Rect{0, 0, 200, 46}));
}

// Every shown control lies inside its parent, so nothing is cut off, on every page the
// window shows (the banner slides stand in a row on purpose; the carousel moves them).
TEST_F(ShippedLayoutTest, NothingShownIsCutOff) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  std::vector<std::string> cut;
  // Walks the tree depth first and records each visible child whose rectangle pokes out of its
  // parent's, labelled by its name or, when unnamed, by its class name.
  std::function<void(ui::Control*)> walk = [&](ui::Control* c) {
    auto* box = static_cast<ui::Container*>(c->getInterface("Container"));
    // A container squeezed to nothing (the settings panel of the compact window) is not shown.
    if (!box || c->pos().empty() || c->getInterface("Combo") || c->name() == "hor_banner") return;
    for (int i = 0; i < box->count(); ++i) {
      ui::Control* child = box->itemAt(i);
      if (!child->isVisible()) continue;
      // The intersection equals the child's rectangle only when the child lies wholly inside; a
      // child with an empty rectangle is not counted.
      if (child->pos().intersect(c->pos()) != child->pos() && !child->pos().empty())
        cut.push_back((child->name().empty() ? std::string(child->className()) : child->name()) + " in " +
                      (c->name().empty() ? std::string(c->className()) : c->name()));
      walk(child);
    }
  };
  // The streamed cut.front() is evaluated only when the expectation fails, so an empty list is
  // never read.
  auto check = [&](const char* state) {
    w.paintManager().updateLayout();
    walk(w.paintManager().root());
    EXPECT_TRUE(cut.empty()) << state << ": " << cut.front();
    cut.clear();
  };
  // The five states are checked in sequence and each keeps the earlier selections, so the failure
  // check still shows the result page and the progress check comes after it.
  w.setBounds({0, 0, 650, 371});
  check("compact");
  w.setBounds({0, 0, 650, 571});
  check("settings");
  w.find<ui::TabLayout>("page_layout", "TabLayout")->selectItem(1);
  w.setBounds({0, 0, 650, 371});
  check("success");
  w.FindControl("layout_install_ok")->setVisible(false);
  w.FindControl("layout_install_fail")->setVisible(true);
  check("failure");
  w.find<ui::TabLayout>("main_tablayout", "TabLayout")->selectItem(1);
  w.setBounds({0, 0, 650, 360});
  check("progress");
}

TEST_F(ShippedLayoutTest, MainWindowInitialStates) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  EXPECT_EQ(w.find<ui::TabLayout>("main_tablayout", "TabLayout")->currentSel(), 0);
  EXPECT_EQ(w.find<ui::TabLayout>("page_layout", "TabLayout")->currentSel(), 0);
  // The settings tab starts on its second page, unlike the other two tab layouts.
  EXPECT_EQ(w.find<ui::TabLayout>("set_layout", "TabLayout")->currentSel(), 1);
  EXPECT_TRUE(w.FindControl("layout_install_ok")->isVisible());
  EXPECT_FALSE(w.FindControl("layout_install_fail")->isVisible());
  EXPECT_TRUE(w.find<ui::Option>("license_checkbox", "Option")->isSelected());
  EXPECT_TRUE(w.FindControl("install_setting")->getInterface("OptionEx"));
  EXPECT_TRUE(w.FindControl("install_progress")->getInterface("ProgressEx"));
  EXPECT_TRUE(w.FindControl("logo_install_ok")->getInterface("ControlEx"));
  EXPECT_FALSE(w.FindControl("space_need")->isVisibleInTree());
  EXPECT_FALSE(w.FindControl("agree_improvement_checkbox")->isVisibleInTree());

  auto* combo = w.find<ui::Combo>("language_combox", "Combo");
  ASSERT_TRUE(combo);
  // Item i must carry codes[i] as user data, so this list's order is the combo's item order.
  const char* codes[] = {"en", "ja", "zh-cn", "es", "de", "fr", "ru", "pt", "ar", "it",
                         "zh-tw", "ko", "nl", "id", "tr", "hi", "th", "my", "se", "cz"};
  ASSERT_EQ(combo->count(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(combo->item(i)->userData(), codes[i]);
    // Each item's text is its tooltip with one leading blank.
    EXPECT_EQ(combo->item(i)->text(), " " + combo->item(i)->tooltip());
    EXPECT_EQ(combo->item(i)->fixedHeight(), 28);
  }
  EXPECT_EQ(combo->currentSel(), 0);

  auto* dots = w.find<ui::Container>("hor_option", "Container");
  ASSERT_EQ(dots->count(), 5);
  for (int i = 0; i < 5; ++i) {
    // Each dot must expose OptionEx; only the first starts selected, and all five share one group.
    auto* dot = static_cast<ui::Option*>(dots->itemAt(i)->getInterface("OptionEx"));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->isSelected(), i == 0);
    EXPECT_EQ(dot->group(), "image_play_option");
  }
  EXPECT_EQ(w.find<ui::Container>("hor_banner", "Container")->count(), 5);
}

TEST_F(ShippedLayoutTest, ConfigurationRidesAlongAsHiddenLabels) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  ui::Control* config = w.FindControl("Product_config");
  ASSERT_TRUE(config);
  EXPECT_FALSE(config->isVisible());
  ASSERT_TRUE(w.FindControl("Downloader_id"));
  EXPECT_EQ(w.FindControl("Downloader_id")->text(), "512");
  // The configuration is stacked over the visible layout; it must not take its clicks.
  EXPECT_TRUE(w.paintManager().click(w.FindControl("install_btn")));
  EXPECT_EQ(w.clicked, std::vector<std::string>{"install_btn"});
}

TEST_F(ShippedLayoutTest, FontTableHasTheTwentyEightFonts) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  ui::FontTable& fonts = w.paintManager().fonts();
  // Every id from 0 to 27 must resolve.
  for (int id = 0; id < 28; ++id) EXPECT_TRUE(fonts.has(id)) << id;
  EXPECT_EQ(fonts.byId(2).weight, 700);
  EXPECT_TRUE(fonts.byId(5).italic);
  EXPECT_TRUE(fonts.byId(16).underline);
  EXPECT_EQ(fonts.byId(26).face, "Meiryo UI");
  // Font 23 is shared: it lives in the process-wide table.
  EXPECT_TRUE(ui::Toolkit::sharedFonts().has(23));
  EXPECT_EQ(ui::Toolkit::sharedFonts().byId(23).face, "Times New Roman");
  // The banner font lookup by face, size and weight.
  EXPECT_EQ(fonts.find("Microsoft YaHei", 14, 400, false, false)->id, 24);
  EXPECT_EQ(fonts.find("Times New Roman", 14, 400, false, false)->id, 6);
  EXPECT_FALSE(fonts.find("Meiryo UI", 14, 400, false, false));
  EXPECT_FALSE(fonts.find("batang", 14, 400, false, false));
}

TEST_F(ShippedLayoutTest, MessageBoxLayout) {
  LayoutWindow w("MessageBox.xml");
  // Asked for 452x190, the box comes out at the 448x184 its layout sets.
  ASSERT_TRUE(w.open(452, 190));
  EXPECT_EQ(sizeOnly(w.bounds()), (Rect{0, 0, 448, 184}));
  EXPECT_TRUE(w.paintManager().window().bkTrans);
  EXPECT_EQ(sizeOnly(w.rectOf("iconimage")), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(w.rectOf("msg_describe").width(), 370);
  EXPECT_FALSE(w.FindControl("msg_question")->isVisible());
  EXPECT_EQ(w.FindControl("msg_question")->fixedHeight(), 0);
  // The description grows with its text and keeps a minimum for short ones.
  int oneLine = w.rectOf("msg_describe").height();
  EXPECT_GE(oneLine, 20);
  w.FindControl("msg_describe")->setText(
      "{f 1}A long message that has to wrap over several lines because it does not fit into the "
      "width of the box at all, not even nearly.{/f}");
  EXPECT_GT(w.rectOf("msg_describe").height(), 2 * oneLine);
  for (const char* name : {"btn_yes", "btn_no", "closebtn"}) {
    Rect r = w.rectOf(name);
    EXPECT_FALSE(r.empty()) << name;
    EXPECT_LE(r.right, 448) << name;
    EXPECT_LE(r.bottom, 184) << name;
  }
  // The yes button starts within the bottom 80 pixels of the box.
  EXPECT_GE(w.rectOf("btn_yes").top, 184 - 80);
}

TEST_F(ShippedLayoutTest, AnimationAndSecondBoxLayouts) {
  LayoutWindow anim("transWnd.xml");
  ASSERT_TRUE(anim.open());
  EXPECT_EQ(sizeOnly(anim.bounds()), (Rect{0, 0, 320, 320}));
  EXPECT_TRUE(anim.paintManager().window().bkTrans);
  EXPECT_EQ(anim.paintManager().fonts().byId(0).face, "Microsoft YaHei");
  EXPECT_EQ(anim.paintManager().fonts().byId(0).size, 18);
  EXPECT_EQ(anim.FindControl("foreImage")->bkImage(), "skin/gif/bg00.png");
  EXPECT_EQ(sizeOnly(anim.rectOf("logo_running")), (Rect{0, 0, 64, 64}));
  EXPECT_FALSE(anim.FindControl("version")->text().empty());

  LayoutWindow down("MessageBox_down.xml");
  ASSERT_TRUE(down.open());
  EXPECT_EQ(sizeOnly(down.bounds()), (Rect{0, 0, 448, 184}));
  EXPECT_TRUE(down.FindControl("msg_link"));
}

// Every picture a layout names is in the package, whatever case the package stores it in.
TEST_F(ShippedLayoutTest, EveryNamedPictureLoads) {
  std::set<std::string> missing;
  // Missing paths go into a set, so each is reported once, and the failure message names the first
  // in sorted order.
  auto check = [&](const std::string& path) {
    if (!ui::Toolkit::canLoadImage(path)) missing.insert(path);
  };
  std::function<void(ui::Control*)> walk = [&](ui::Control* c) {
    if (!c->bkImage().empty()) {
      // A background image value may be an attribute list or a bare path, and only its file part
      // is checked.
      auto d = ui::AttributeParser::image(c->bkImage());
      if (d) check(d->file);
    }
    if (auto* b = static_cast<ui::Button*>(c->getInterface("Button")); b && !b->normalImage().empty())
      check(ui::AttributeParser::image(b->normalImage())->file);
    if (auto* box = static_cast<ui::Container*>(c->getInterface("Container")))
      for (int i = 0; i < box->count(); ++i) walk(box->itemAt(i));
  };
  for (const char* file : {"InstallMainWnd.xml", "MessageBox.xml", "MessageBox_down.xml", "transWnd.xml"}) {
    LayoutWindow w(file);
    ASSERT_TRUE(w.open()) << file;
    walk(w.paintManager().root());
  }
  // The banner names five slides; the package carries three (the window drops the others).
  missing.erase("skin\\anima\\4.png");
  missing.erase("skin\\anima\\5.png");
  // As above, *missing.begin() is evaluated only when the set is not empty.
  EXPECT_TRUE(missing.empty()) << *missing.begin();
  EXPECT_TRUE(ui::Toolkit::canLoadImage("skin\\Combo_over.png"));
  EXPECT_TRUE(ui::Toolkit::canLoadImage("scrollbar.bmp"));
  for (int i = 0; i <= 20; ++i) {
    char name[32];
    // %.2d pads to two digits, so the names run from bg00.png to bg20.png, 21 files.
    std::snprintf(name, sizeof name, "skin/gif/bg%.2d.png", i);
    EXPECT_TRUE(ui::Toolkit::canLoadImage(name)) << name;
  }
}

TEST_F(ShippedLayoutTest, LayoutsReadWithoutSkippingAnything) {
  for (const char* file : {"InstallMainWnd.xml", "MessageBox.xml", "MessageBox_down.xml", "transWnd.xml"}) {
    // Each file gets a fresh PaintManager without a window, so only the reading is checked, and
    // every warning the builder collects fails the test with the file's name.
    ui::PaintManager pm;
    ui::LayoutBuilder builder(&pm);
    EXPECT_TRUE(builder.load(file)) << file;
    for (const auto& warning : builder.warnings()) ADD_FAILURE() << file << ": " << warning;
  }
}

// The licence texts ride along on the never-shown third page; their bare "&" is kept.
TEST_F(ShippedLayoutTest, LicenceTextsAreInTheMainLayout) {
  LayoutWindow w("InstallMainWnd.xml");
  ASSERT_TRUE(w.open());
  for (const char* lang : {"english", "japanese", "russian", "spanish", "french", "german", "chinese",
                           "portuguese", "chinesetrad", "italiano", "arabic"}) {
    ui::Control* text = w.FindControl(std::string("license_") + lang);
    ASSERT_TRUE(text) << lang;
    EXPECT_TRUE(text->getInterface("RichEdit")) << lang;
    // Each licence must contain an ampersand with a blank on each side, which shows that the bare
    // & came through reading intact.
    EXPECT_NE(text->text().find(" & "), std::string::npos) << lang;
  }
  // Korean has a combo entry, ko, but no licence control.
  EXPECT_FALSE(w.FindControl("license_korean"));
}

TEST_F(ShippedLayoutTest, LanguageFileReadsAsFreeStandingTree) {
  // buildTree reads a file into a tree of its own, outside any window; an unknown language file
  // gives an empty result.
  auto tree = ui::LayoutBuilder::buildTree("language\\language_english.xml");
  ASSERT_TRUE(tree);
  ui::Control* page = tree->findByName("install_page");
  ASSERT_TRUE(page);
  // The search runs below the page, so this install_btn is the language file's own, not the main
  // window's.
  ui::Control* button = page->findByName("install_btn");
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->text().empty());
  EXPECT_TRUE(tree->findByName("message_page"));
  EXPECT_FALSE(ui::LayoutBuilder::buildTree("language\\language_klingon.xml"));
}

}  // namespace
