// The main window's language on the shipped layout and language files, headless: the start
// language from the system's UI language, the offered languages, the licence and bottom row per
// language, the texts and formats of the files, and the record for the installed product.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/LanguageFile.h"
#include "src/Common/WindowLanguage.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Combo.h"
#include "toolkit/Container.h"

namespace {

// Fixture that opens the shipped main layout in the toolkit, attaches a WindowLanguage to it and
// records every resize the language side asks for in resizes. Tests set config before open(). Some
// tests also change it between calls and expect the next call to use the new value.
class WindowLanguageTest : public ToolkitFixture {
protected:
  // The window goes before the toolkit that holds it.
  void TearDown() override {
    // The language side was constructed on *window, so it is released first; the window then goes
    // before the toolkit fixture tears down.
    language.reset();
    window.reset();
    ToolkitFixture::TearDown();
  }
  // A fresh main window with its language side.
  void open(const std::string& layout = "InstallMainWnd.xml") {
    // Released before the window is replaced, because it was constructed on the window that the
    // next line destroys.
    language.reset();
    window = std::make_unique<LayoutWindow>(layout);
    // A failing ASSERT here only returns from open(); the calling test goes on and then fails on
    // the null language or window.
    ASSERT_TRUE(window->open(650, 571));
    // Emptied on every open, so the start-language test can expect exactly one recorded resize per
    // case.
    resizes.clear();
    // Each request from the language side is stored as a (position, size) pair, in call order.
    language = std::make_unique<WindowLanguage>(*window, config, [this](bool position, bool size) {
      resizes.emplace_back(position, size);
    });
  }
  std::string text(const char* name) {
    // A missing control yields "<missing name>" instead of a crash, so a layout lacking the
    // control shows up in the failure text.
    ui::Control* c = window->FindControl(name);
    return c ? c->text() : "<missing " + std::string(name) + ">";
  }
  // Null when the control is absent or is not a Combo.
  ui::Combo* combo() { return dynamic_cast<ui::Combo*>(window->FindControl("language_combox")); }
  std::string selectedCode() {
    ui::Combo* c = combo();
    return c && c->currentSel() >= 0 ? c->itemAt(c->currentSel())->userData() : "<none>";
  }
  // What the window does with Language_str before it detects the language.
  void keepOfferedItems() {
    ui::Combo* c = combo();
    // Walks from the last item down, so removeAt does not shift the indices still to be visited.
    for (int i = c->count() - 1; i >= 0; --i) {
      const std::string code = c->itemAt(i)->userData();
      if (std::find(config.Language_str.begin(), config.Language_str.end(), code) == config.Language_str.end())
        c->removeAt(i);
    }
  }
  // Before any language change this is the value from the layout; tests compare it with a licence
  // text height plus 170.
  int licenseHeight() { return window->FindControl("license_text_layout")->fixedHeight(); }
  ui::Rect bottomInset() {
    // Assumes the control is a Container; the cast result is not checked.
    return dynamic_cast<ui::Container*>(window->FindControl("layout_bottom_set"))->inset();
  }

  // WindowLanguage is built on this config, and tests expect later changes to Site_id and
  // Downloader_id to count on the next ChangeLanguage or WriteProductLanguage.
  CConfigure config;
  std::unique_ptr<LayoutWindow> window;
  std::unique_ptr<WindowLanguage> language;
  std::vector<std::pair<bool, bool>> resizes;
};

TEST_F(WindowLanguageTest, SystemUiLanguagePicksTheStartLanguage) {
  struct Case {
    std::uint16_t id;
    EnumLanguage language;
    const char* code;
    const char* installButton;
  };
  // The last case passes nullptr, which skips the install-button check and keeps the other checks.
  const Case cases[] = {{3082, Spanish, "es", "Instalar ahora"},
                        {2077, Swedish, "se", "Installera nu"},
                        {1045, English, "en", "Install Now"},
                        {1041, Japanese, "ja", "今すぐインストール"},
                        {2052, Chinese, "zh-cn", "立即安装"},
                        {3076, ChineseTrad, "zh-tw", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh window for each case, so one case's selection cannot carry into the next.
    open();
    language->DetectUiLanguage(c.id);
    EXPECT_EQ(language->languageIndex(), c.language);
    EXPECT_EQ(selectedCode(), c.code);
    if (c.installButton) {
      EXPECT_EQ(text("install_btn"), c.installButton);
    }
    // Detecting the language asks for exactly one resize, with both position and size.
    EXPECT_EQ(resizes, (std::vector<std::pair<bool, bool>>{{true, true}}));
  }
}

TEST_F(WindowLanguageTest, ALanguageNotOfferedFallsBackToTheFirstOfferedItem) {
  // Only these two codes stay in the combo, with ja first at index 0.
  config.Language_str = {"ja", "zh-cn"};
  open();
  keepOfferedItems();
  // The language of this id is not among the offered items, so the first remaining item, ja, is
  // chosen.
  language->DetectUiLanguage(1033);
  EXPECT_EQ(language->languageIndex(), Japanese);
  EXPECT_EQ(combo()->currentSel(), 0);
  EXPECT_EQ(selectedCode(), "ja");
  EXPECT_EQ(text("install_btn"), "今すぐインストール");

  // An offered language keeps its own item, found from the last item backwards.
  EnumLanguage chinese = Chinese;
  // Taken by reference so it can be rewritten to a fallback; zh-cn is offered, so it stays
  // Chinese.
  language->SelectLanguageItem(chinese);
  EXPECT_EQ(chinese, Chinese);
  EXPECT_EQ(selectedCode(), "zh-cn");
}

TEST_F(WindowLanguageTest, AnEmptyComboChangesNothing) {
  open();
  // With no items there is nothing to select: the language stays as passed and the selection stays
  // -1.
  combo()->removeAll();
  EnumLanguage korean = Korean;
  language->SelectLanguageItem(korean);
  EXPECT_EQ(korean, Korean);
  EXPECT_EQ(combo()->currentSel(), -1);
}

TEST_F(WindowLanguageTest, LicenceHeightTextAndBottomRowFollowTheLanguage) {
  open();
  language->ChangeLanguage(English);
  const std::string english = text("license_text");
  EXPECT_EQ(english.rfind("{p}{f 2}END USER LICENSE AGREEMENT", 0), 0u) << english.substr(0, 60);
  // The licence height is derived from the language: here 1370 plus the fixed 170.
  EXPECT_EQ(licenseHeight(), 1370 + 170);
  EXPECT_EQ(bottomInset(), (ui::Rect{0, 16, 0, 16}));

  // No licence control for Korean: the licence stays as it was.
  language->ChangeLanguage(Korean);
  // The height still changes to 1345 while the licence text and the bottom inset stay as they
  // were.
  EXPECT_EQ(licenseHeight(), 1345);
  EXPECT_EQ(bottomInset(), (ui::Rect{0, 16, 0, 16}));
  EXPECT_EQ(text("license_text"), english);
  EXPECT_EQ(text("install_btn"), "지금 설치");

  language->ChangeLanguage(Spanish);
  EXPECT_EQ(licenseHeight(), 1440 + 170);
  // Spanish narrows the bottom row's top and bottom inset from 16 to 8.
  EXPECT_EQ(bottomInset(), (ui::Rect{0, 8, 0, 8}));
  EXPECT_NE(text("license_text"), english);
  // The licence shown is copied from a per-language control in the same layout.
  EXPECT_EQ(text("license_text"), window->FindControl("license_spanish")->text());

  language->ChangeLanguage(Chinese);
  // Same language, different site: without Site_id 54 Chinese gets 1095; with it, 1900.
  EXPECT_EQ(licenseHeight(), 1095 + 170);
  config.Site_id = 54;  // a China site carries the longer Chinese licence
  // Changing config alone does not update the window; ChangeLanguage has to run again.
  language->ChangeLanguage(Chinese);
  EXPECT_EQ(licenseHeight(), 1900 + 170);
  language->ChangeLanguage(Japanese);
  EXPECT_EQ(licenseHeight(), 1320 + 170);
}

TEST_F(WindowLanguageTest, ExtraTextOnlyForTheConfigurationsThatShowIt) {
  // Downloader ids 67 and 285 show the extra text; 512 leaves it empty.
  const std::pair<int, bool> cases[] = {{67, true}, {285, true}, {512, false}};
  for (const auto& [downloader, shown] : cases) {
    SCOPED_TRACE(downloader);
    config.Downloader_id = downloader;
    // Opened after Downloader_id is set, so each case starts from the layout's own text.
    open();
    language->ChangeLanguage(German);
    const std::string extra = text("extra_text");
    if (shown) {
      EXPECT_NE(extra.find("Orvanta Screen Recorder"), std::string::npos) << extra;
    } else {
      EXPECT_EQ(extra, "");
    }
  }
}

TEST_F(WindowLanguageTest, FormatsOfTheLanguageFile) {
  open();
  // The needed-space format takes this text through its %s.
  window->FindControl("ProductSize")->setText("1.2GB");
  // Set before the language change so the free-space format is applied with it: 12.345 through
  // "%.1f" gives 12.3.
  language->setFreeSpaceGB(12.345);
  language->ChangeLanguage(Spanish);
  EXPECT_EQ(text("space_free"), "Espacio disponible: 12.3 GB");
  EXPECT_EQ(text("space_need"), "Espacio necesario: 1.2GB");
  // Spanish keeps the number and its sign together with a no-break space.
  EXPECT_EQ(language->ProgressText(42), "Instalando... {c #8372FF}42\u00A0%{/c}");
  language->ChangeLanguage(English);
  EXPECT_EQ(text("space_free"), "Space available: 12.3GB");
  // The progress format shows whole numbers, so 99.6 rounds up to 100.
  EXPECT_EQ(language->ProgressText(99.6), "Installing... {c #8372FF}100%{/c}");
}

TEST_F(WindowLanguageTest, BannerFontByLanguage) {
  open();
  const std::pair<EnumLanguage, const char*> cases[] = {
      {English, "Microsoft YaHei"}, {Japanese, "Meiryo UI"}, {German, "Times New Roman"},
      {Korean, "batang"}, {static_cast<EnumLanguage>(20), "Microsoft YaHei"}};
  for (const auto& [lang, font] : cases) {
    language->ChangeLanguage(lang);
    EXPECT_EQ(language->BannerFontName(), font) << lang;
  }
}

// A package of a small window and language files that are damaged in different ways.
class LanguageFileFallbackTest : public WindowLanguageTest {
protected:
  // Builds a package with a small layout and four cases: a Japanese file with a duplicate entry
  // and a name the window lacks, a truncated English file, a Chinese file whose install text sits
  // only in message_page, and no Korean file.
  void SetUp() override {
    WindowLanguageTest::SetUp();
    ZipBuilder zip;
    zip.add("Main.xml", R"(<Window size="400,300"><VerticalLayout>
        <Label name="install_btn" text="Layout install" />
        <Label name="browser_btn" text="Layout browse" />
        <Label name="space_free" text="Layout free" />
        <VerticalLayout name="license_text_layout" height="10" />
        <HorizontalLayout name="layout_bottom_set" inset="1,2,3,4" />
      </VerticalLayout></Window>)");
    zip.add("language/language_japanese.xml", R"(<VerticalLayout><VerticalLayout>
        <VerticalLayout name="install_page">
          <Label name="install_btn" text="First" />
          <Label name="not_in_window" text="ignored" />
          <Label name="install_btn" text="Second" />
          <Label name="space_free" text="Free %.2f" />
        </VerticalLayout>
        <VerticalLayout name="message_page"><Label name="OkButtonText" text="OK-ja" /></VerticalLayout>
      </VerticalLayout></VerticalLayout>)");
    zip.add("language/language_english.xml", R"(<VerticalLayout><VerticalLayout>
        <VerticalLayout name="install_page"><Label name="install_btn" text="Broken)");
    zip.add("language/language_chinese.xml", R"(<VerticalLayout><VerticalLayout>
        <VerticalLayout name="message_page"><Label name="install_btn" text="Wrong page" /></VerticalLayout>
      </VerticalLayout></VerticalLayout>)");
    // From here on the toolkit reads layouts and language files from this zip.
    usePackage(zip);
  }
};

TEST_F(LanguageFileFallbackTest, DamagedOrMissingFilesKeepTheTextsShown) {
  open("Main.xml");
  // 3.14159 through the Japanese "%.2f" format gives 3.14.
  language->setFreeSpaceGB(3.14159);
  language->ChangeLanguage(Japanese);
  EXPECT_EQ(text("install_btn"), "First") << "the first of two entries wins";
  EXPECT_EQ(text("browser_btn"), "Layout browse") << "a text the file lacks stays";
  EXPECT_EQ(text("space_free"), "Free 3.14");

  const EnumLanguage damaged[] = {English, Chinese, Korean};  // broken, no install_page, missing
  for (EnumLanguage lang : damaged) {
    SCOPED_TRACE(lang);
    language->setFreeSpaceGB(5);
    language->ChangeLanguage(lang);
    EXPECT_EQ(language->languageIndex(), lang);
    EXPECT_EQ(text("install_btn"), "First");
    // The damaged files supply no format, so the Japanese one stays in use and 5 shows as 5.00.
    EXPECT_EQ(text("space_free"), "Free 5.00") << "the last format still shows the new space";
    // Licence height and bottom inset still follow the language even when its file cannot be used.
    EXPECT_EQ(licenseHeight(), LicenseTextHeight(lang, false) + 170);
    EXPECT_EQ(bottomInset(), (ui::Rect{0, 16, 0, 16}));
  }
  language->ChangeLanguage(Thai);
  // Thai has no file in the package, yet its bottom row still gets the inset of 8.
  EXPECT_EQ(bottomInset(), (ui::Rect{0, 8, 0, 8}));
}

TEST_F(LanguageFileFallbackTest, WhatTheReaderFindsInEachFile) {
  struct Case {
    EnumLanguage language;
    bool loaded, installPage, messagePage;
  };
  const Case cases[] = {{Japanese, true, true, true}, {English, false, false, false},
                        {Chinese, true, false, true}, {Korean, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const LanguageFile file(c.language);
    EXPECT_EQ(file.loaded(), c.loaded);
    EXPECT_EQ(file.hasInstallPage(), c.installPage);
    EXPECT_EQ(file.hasMessagePage(), c.messagePage);
  }
  const LanguageFile japanese(Japanese);
  // The reader keeps all four entries in file order, duplicates and names absent from the window
  // included; the first-entry-wins rule comes from the window side.
  ASSERT_EQ(japanese.installTexts().size(), 4u);
  EXPECT_EQ(japanese.installTexts()[1].name, "not_in_window");
  EXPECT_EQ(japanese.messageText("OkButtonText"), "OK-ja");
  // A page name is not an entry, so looking it up as a text finds nothing.
  EXPECT_EQ(japanese.messageText("message_page"), std::nullopt);
  EXPECT_EQ(japanese.messageText("install_btn"), std::nullopt) << "only the message page counts";
}

class ProductLanguageTest : public WindowLanguageTest {
protected:
  // Each test checks active() before touching the registry.
  platform::RegistryRedirect redirect;
  static constexpr const char* kUninstall = "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  static constexpr const char* kUninstallWow = "SoftWare\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
};

// The downloader id picks the root, key, value name and spelling of the language record; languages
// without their own spelling fall back to the English one for 104 and 113.
TEST_F(ProductLanguageTest, WrittenWhereTheProductOfTheDownloaderLooks) {
  ASSERT_TRUE(redirect.active());
  config.Software_name = "Orvanta Screen Recorder";
  struct Case {
    int downloader;
    EnumLanguage language;
    platform::RegistryRoot root;
    const char* key;
    const char* name;
    const char* value;
  };
  using platform::RegistryRoot;
  const char* vorlatic = "Software\\Pellwick\\Vorlatic";
  const char* tellwyn = "Software\\Brindlemoor\\Tellwyn";
  const char* product = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{Orvanta Screen Recorder}_is1";
  const Case cases[] = {
      {104, Chinese, RegistryRoot::CurrentUser, vorlatic, "kCurrentLanguage", "Chinese"},
      {104, Korean, RegistryRoot::CurrentUser, vorlatic, "kCurrentLanguage", "English"},
      {113, English, RegistryRoot::CurrentUser, tellwyn, "Lang", "en_US"},
      {114, Portuguese, RegistryRoot::CurrentUser, tellwyn, "Lang", "pt_BR"},
      {115, ChineseTrad, RegistryRoot::CurrentUser, tellwyn, "Lang", "zh_TW"},
      {113, Korean, RegistryRoot::CurrentUser, tellwyn, "Lang", "en_US"},
      {200, Chinese, RegistryRoot::LocalMachine, product, "Inno Setup: Language", "zhcn"},
      {512, ChineseTrad, RegistryRoot::LocalMachine, product, "Inno Setup: Language", "zhtw"},
      {512, Swedish, RegistryRoot::LocalMachine, product, "Inno Setup: Language", "se"},
  };
  // Creates the plain uninstall key, so the product key under it can be written for the 200 and
  // 512 cases.
  ASSERT_TRUE(platform::writeRegistryText(RegistryRoot::LocalMachine, kUninstall, "marker", "1"));
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.downloader) + " " + c.value);
    config.Downloader_id = c.downloader;
    language->ChangeLanguage(c.language);
    EXPECT_TRUE(language->WriteProductLanguage());
    EXPECT_EQ(platform::readRegistryText(c.root, c.key, c.name), c.value);
  }
}

TEST_F(ProductLanguageTest, TheUninstallKeyOfTheSetup) {
  ASSERT_TRUE(redirect.active());
  using platform::RegistryRoot;
  config.Downloader_id = 200;
  config.Software_name = "Orvanta";
  open();
  language->ChangeLanguage(Japanese);
  // With no uninstall key present, nothing is written and false is returned.
  EXPECT_FALSE(language->WriteProductLanguage()) << "no uninstall key at all";

  ASSERT_TRUE(platform::writeRegistryText(RegistryRoot::LocalMachine, kUninstallWow, "marker", "1"));
  // With only the 32-bit view key present, the record goes under it; it is read back with
  // different letter case in the path.
  EXPECT_TRUE(language->WriteProductLanguage());
  EXPECT_EQ(platform::readRegistryText(
                RegistryRoot::LocalMachine,
                "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{Orvanta}_is1",
                "Inno Setup: Language"),
            "ja");
}

}  // namespace
