// The texts and pictures of the package this executable carries (the same zip of skin/ as the
// installer's): what the window code relies on when it loads a language, formats a progress
// text, counts links or asks for a picture by name.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "src/Package/EmbeddedPackage.h"

namespace {

// Each word names the entry language\language_<word>.xml; LanguageFileTest loads all twenty.
const char* const kLanguages[] = {"arabic",   "chinese", "chinesetrad", "czech",      "english",
                                  "french",   "german",  "hindi",       "indonesian", "italiano",
                                  "japanese", "korean",  "malay",       "nederland",  "portuguese",
                                  "russian",  "spanish", "swedish",     "thai",       "turkish"};

// The full key set of install_page; each key must be present and non-empty, and the size check
// later rejects any key not listed here.
const char* const kInstallPageKeys[] = {"select_language_text",
                                        "install_btn",
                                        "install_setting",
                                        "license_link",
                                        "browser_btn",
                                        "space_need",
                                        "space_free",
                                        "install_label",
                                        "install_path_text",
                                        "install_minbtn",
                                        "install_closebtn",
                                        "finish_label",
                                        "start_app",
                                        "agree_improvement",
                                        "extra_text",
                                        "text_fail_retry",
                                        "retry_btn",
                                        "text_fail_advice",
                                        "label_install_ok",
                                        "label_install_fail",
                                        "anima_text_1",
                                        "anima_text_2",
                                        "anima_text_3",
                                        "anima_text_4",
                                        "anima_text_5"};

// The full key set of message_page, spelled exactly as the files must hold them, since lookups
// compare whole strings.
const char* const kMessagePageKeys[] = {"ClickShortcutToLaunchText",
                                        "FinshDesText",
                                        "FinshQueText",
                                        "ReplaceDesText",
                                        "ReplaceQueText",
                                        "CancelDesText",
                                        "CancelQueText",
                                        "AppExistDesText",
                                        "AppExistQueText",
                                        "PathErrorDesText",
                                        "PathErrorQueText",
                                        "YesText",
                                        "NoText",
                                        "ContinueText",
                                        "ReplaceText",
                                        "CancelText",
                                        "InstallRunTimeOutDesText",
                                        "InstallRunTimeOutQueText",
                                        "MD5FailDesText",
                                        "MD5FailQueText",
                                        "UrlFailDexText",
                                        "UrlFailQueText",
                                        "InternetFailDesText",
                                        "InternetFailQueText",
                                        "InternetTimeoutDesText",
                                        "InternetTimeoutQueText",
                                        "ConfirmText",
                                        "NoEnoughSpaceDesText",
                                        "OkButtonText",
                                        "NotSupportCountryText"};

// scanMarkup rejects {f N} when N is 28 or more, so {f 27} is the highest font a text may use.
constexpr int kFontCount = 28;  // ids 0 to 27 of the shared font table

// Opens the package as a copy on the first call and keeps it for every later call in the
// executable; returns nullopt when the entry is missing or the read reports an error.
std::optional<std::string> packageText(const std::string& name) {
  static PackageHandle package = openEmbeddedPackage(nullptr, true);
  auto entry = findPackageEntry(package, name, true);
  if (!entry) return std::nullopt;
  std::string data(entry->size, '\0');
  if (readPackageEntry(package, entry->index, data.data(), data.size()) == PackageReadResult::Error)
    return std::nullopt;
  return data;
}

// ---- the inline markup: {f N} {c #RRGGBB} {a} {u} {p} {n}, each closed by {/x} or "{/ x}" ----

struct Markup {
  // Set at the first problem; scanning stops there.
  std::string error;  // empty when the text is well formed
  // Counts each {a} opened.
  int links = 0;
  // Only complete when error is empty, because scanning stops at the first error.
  std::string plain;  // the text without tags
};

// Walks the text one character at a time and keeps open tags on a stack; a closing tag must match
// the top. For "{f 1}{c #8372FF}x{/f}{/c}", the stack is f,c when {/f} arrives, so it fails as
// unmatched.
Markup scanMarkup(const std::string& text) {
  // Group 1 is the tag body, whose first character is the tag letter. Group 2 is the font number.
  // A colour must have exactly six hex digits.
  static const std::regex open(R"(\{(f (\d+)|c #[0-9A-Fa-f]{6}|a|u|p|n)\})");
  // Allows one optional space after the slash, so "{/ p}" closes {p}.
  static const std::regex close(R"(\{/ ?([fcaupn])\})");
  Markup m;
  std::vector<char> stack;
  std::size_t i = 0;
  while (i < text.size()) {
    // Each error return assigns the message and yields m through the comma operator.
    if (text[i] == '}') return m.error = "stray '}' at " + std::to_string(i), m;
    if (text[i] != '{') {
      m.plain += text[i++];
      continue;
    }
    std::smatch hit;
    // The tail is copied so that match_continuous anchors the match at position i.
    const std::string rest = text.substr(i);
    if (std::regex_search(rest, hit, open, std::regex_constants::match_continuous)) {
      const char tag = hit.str(1)[0];
      if (tag == 'f' && std::stoi(hit.str(2)) >= kFontCount)
        return m.error = "no font " + hit.str(2), m;
      // The four characters after {n} must be "{/n}". The {n} is still pushed, and the following
      // {/n} pops it like any other tag.
      if (tag == 'n' && rest.compare(hit.length(), 4, "{/n}") != 0)
        return m.error = "{n} must be written {n}{/n}", m;
      if (tag == 'a') {
        // A link may not sit inside another link. The check runs before the count is raised.
        if (std::find(stack.begin(), stack.end(), 'a') != stack.end())
          return m.error = "link inside a link", m;
        ++m.links;
      }
      stack.push_back(tag);
    } else if (std::regex_search(rest, hit, close, std::regex_constants::match_continuous)) {
      if (stack.empty() || stack.back() != hit.str(1)[0])
        return m.error = "unmatched " + hit.str(0) + " at " + std::to_string(i), m;
      stack.pop_back();
    } else {
      return m.error = "unknown tag at " + std::to_string(i), m;
    }
    // Skips past whichever tag matched, opening or closing.
    i += hit.length();
  }
  // Names the innermost tag left open.
  if (!stack.empty()) m.error = std::string("unclosed {") + stack.back() + "}";
  return m;
}

TEST(SkinMarkupScan, TellsGoodTextsFromBadOnes) {
  struct Case {
    const char* text;
    bool ok;
    int links;
    const char* plain;
  };
  const Case cases[] = {
      {"{f 1}Agree to {a}A{/a} and {a}B{/a}{/f}", true, 2, "Agree to A and B"},
      {"{c #8372FF}50%{/c}{n}{/n}{p}x{/ p}", true, 0, "50%x"},
      {"{f 1}open", false, 0, ""},
      {"text{/c}{/f}", false, 0, ""},
      {"{f 1}{c #8372FF}x{/f}{/c}", false, 0, ""},
      {"{f 28}x{/f}", false, 0, ""},
      {"{c #83FF}x{/c}", false, 0, ""},
      {"{b}x{/b}", false, 0, ""},
      {"{a}{a}x{/a}{/a}", false, 2, ""},
      {"line{n}break", false, 0, ""},
      {"a } b", false, 0, ""},
  };
  for (const auto& c : cases) {
    Markup m = scanMarkup(c.text);
    // Link count and plain text are only compared for texts expected to be well formed.
    EXPECT_EQ(m.error.empty(), c.ok) << c.text << ": " << m.error;
    if (c.ok) {
      EXPECT_EQ(m.links, c.links) << c.text;
      EXPECT_EQ(m.plain, c.plain) << c.text;
    }
  }
}

// The printf conversions of a text that take an argument, in order; "?" for a '%' that starts
// no valid conversion, which would make the formatting call read garbage.
std::vector<std::string> conversions(const std::string& text) {
  // "%%" is matched so that it can be skipped. Otherwise it takes flags, width, precision and one
  // conversion letter. There are no length modifiers, so "%ld" yields "?". For example, "%0.f%%"
  // yields {"%0.f"}.
  static const std::regex conversion(R"(%(%|[-+ #0]*\d*(?:\.\d*)?[diouxXeEfFgGaAcs]))");
  std::vector<std::string> out;
  // Each search resumes after the previous match. An invalid '%' advances by one character, so the
  // next '%' is still seen.
  for (std::size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
    std::smatch hit;
    const std::string rest = text.substr(i);
    if (!std::regex_search(rest, hit, conversion, std::regex_constants::match_continuous)) {
      out.push_back("?");
      ++i;
      continue;
    }
    if (hit.str(1) != "%") out.push_back(hit.str(0));
    i += hit.length();
  }
  return out;
}

// ---- the language files ----------------------------------------------------------------------

using Page = std::map<std::string, std::string>;  // label name -> text

struct LanguageFile {
  std::string error;
  Page install, message;
};

// Matches on the name attribute of direct children, not on the element name; the first match wins.
const tinyxml2::XMLElement* childNamed(const tinyxml2::XMLElement* parent, const char* name) {
  for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* n = e->Attribute("name");
    if (n && std::string(n) == name) return e;
  }
  return nullptr;
}

// Every child must be a Label element with a name. A missing text becomes an empty string. A
// repeated name fails. On failure, out keeps the labels read so far.
bool readPage(const tinyxml2::XMLElement* page, Page& out, std::string& error) {
  for (auto* label = page->FirstChildElement(); label; label = label->NextSiblingElement()) {
    const char* name = label->Attribute("name");
    // The comma operator sets the error and returns false.
    if (std::string(label->Name()) != "Label" || !name) return error = "not a named Label", false;
    if (!out.emplace(name, label->Attribute("text") ? label->Attribute("text") : "").second)
      return error = std::string("twice: ") + name, false;
  }
  return true;
}

// A root container holding one container that holds the two named pages.
LanguageFile loadLanguage(const std::string& word) {
  LanguageFile f;
  auto xml = packageText("language\\language_" + word + ".xml");
  if (!xml) return f.error = "not in the package", f;
  tinyxml2::XMLDocument doc;
  // The XML text is parsed with its explicit length.
  if (doc.Parse(xml->data(), xml->size()) != tinyxml2::XML_SUCCESS)
    return f.error = doc.ErrorStr(), f;
  const auto* root = doc.RootElement();
  const auto* body = root ? root->FirstChildElement() : nullptr;
  // The root must hold exactly one child element.
  if (!body || body->NextSiblingElement()) return f.error = "root must hold one container", f;
  const auto* install = childNamed(body, "install_page");
  const auto* message = childNamed(body, "message_page");
  if (!install || !message) return f.error = "a page is missing", f;
  // The message page is read only if the install page succeeded, so error names the first failure.
  if (readPage(install, f.install, f.error)) readPage(message, f.message, f.error);
  return f;
}

class LanguageFileTest : public ::testing::Test {
protected:
  // Loads every file once for all tests of the suite. A broken file is kept with its error instead
  // of failing here, so each test reports it by word.
  static void SetUpTestSuite() {
    for (const char* word : kLanguages) files_[word] = loadLanguage(word);
  }
  static std::map<std::string, LanguageFile> files_;
};
std::map<std::string, LanguageFile> LanguageFileTest::files_;

TEST_F(LanguageFileTest, EveryFileHoldsEveryTextOfBothPages) {
  for (const auto& [word, f] : files_) {
    // Asserts stop this test at the first broken file.
    ASSERT_EQ(f.error, "") << word;
    for (const char* key : kInstallPageKeys)
      EXPECT_FALSE(f.install.count(key) == 0 || f.install.at(key).empty()) << word << " " << key;
    for (const char* key : kMessagePageKeys)
      EXPECT_FALSE(f.message.count(key) == 0 || f.message.at(key).empty()) << word << " " << key;
    // With every listed key present, equal sizes mean there are no extra keys.
    EXPECT_EQ(f.install.size(), std::size(kInstallPageKeys)) << word << ": unknown keys";
    EXPECT_EQ(f.message.size(), std::size(kMessagePageKeys)) << word << ": unknown keys";
  }
}

// The window numbers links from 0: link 0 of "license_link" opens the privacy policy and link 1
// the licence; any link of "text_fail_advice" opens the manual download. A text with a link
// too many or too few sends the user to the wrong page or to none.
TEST_F(LanguageFileTest, MarkupIsBalancedAndLinksAreWhereTheWindowCountsThem) {
  // Keys with a required link count; every other key of both pages must have no link.
  const std::map<std::string, int> links = {{"license_link", 2}, {"text_fail_advice", 1}};
  for (const auto& [word, f] : files_) {
    for (const Page* page : {&f.install, &f.message}) {
      for (const auto& [key, text] : *page) {
        Markup m = scanMarkup(text);
        EXPECT_EQ(m.error, "") << word << " " << key << ": " << text;
        EXPECT_EQ(m.links, links.count(key) ? links.at(key) : 0) << word << " " << key;
      }
    }
  }
}

// "install_label" and "space_free" get one double, "space_need" one text; every other text is
// shown as it is and must not look like a format.
TEST_F(LanguageFileTest, FormatTextsTakeExactlyTheArgumentsTheWindowPasses) {
  // The English texts are checked literally: install_label shows a whole-number percentage
  // followed by a literal '%'.
  const Page& en = files_.at("english").install;
  EXPECT_NE(en.at("install_label").find("%0.f%%"), std::string::npos);
  EXPECT_NE(en.at("space_free").find("%.1fGB"), std::string::npos);
  const std::map<std::string, std::vector<std::string>> expected = {
      {"install_label", {"%0.f"}}, {"space_free", {"%.1f"}}, {"space_need", {"%s"}}};
  for (const auto& [word, f] : files_) {
    for (const auto& [key, text] : f.install) {
      // A key without an entry here may hold no conversion at all.
      auto want = expected.count(key) ? expected.at(key) : std::vector<std::string>{};
      EXPECT_EQ(conversions(text), want) << word << " " << key << ": " << text;
    }
    for (const auto& [key, text] : f.message)
      EXPECT_EQ(conversions(text), std::vector<std::string>{}) << word << " " << key;

    // Formatting for real, once the conversions are known to match the arguments.
    char out[512];
    // The text is formatted only when its conversions match, because a mismatched format would
    // read arguments that were never passed.
    if (conversions(f.install.at("install_label")) == expected.at("install_label")) {
      std::snprintf(out, sizeof out, f.install.at("install_label").c_str(), 42.0);
      EXPECT_NE(std::string(out).find("42"), std::string::npos) << word << ": " << out;
      // "%0.f%%" with 42.0 gives "42%", so both the number and a literal '%' must appear.
      EXPECT_NE(std::string(out).find('%'), std::string::npos) << word << ": " << out;
    }
    if (conversions(f.install.at("space_free")) == expected.at("space_free")) {
      // "%.1f" with 12.34 gives "12.3".
      std::snprintf(out, sizeof out, f.install.at("space_free").c_str(), 12.34);
      EXPECT_NE(std::string(out).find("12.3"), std::string::npos) << word << ": " << out;
    }
    if (conversions(f.install.at("space_need")) == expected.at("space_need")) {
      std::snprintf(out, sizeof out, f.install.at("space_need").c_str(), "1.5 GB");
      EXPECT_NE(std::string(out).find("1.5 GB"), std::string::npos) << word << ": " << out;
    }
  }
}

TEST_F(LanguageFileTest, EnglishBoxesSayWhatTheUserIsPromised) {
  const Page& en = files_.at("english").message;
  // The cancel question is compared after removing its markup; the button texts are compared as
  // stored.
  EXPECT_EQ(scanMarkup(en.at("CancelDesText")).plain, "Are you sure to cancel installation?");
  EXPECT_EQ(en.at("ContinueText"), "Continue");
  EXPECT_EQ(en.at("CancelText"), "Cancel");
  EXPECT_EQ(en.at("OkButtonText"), "OK");
}

// ---- the licence texts -----------------------------------------------------------------------

TEST(LicenceTexts, ElevenReadOnlyTextsReadDespiteTheBareAmpersand) {
  auto xml = packageText("License.xml");
  ASSERT_TRUE(xml);
  // The raw file holds a bare '&', and the parse below must still succeed.
  ASSERT_NE(xml->find("Software & Services"), std::string::npos);  // really bare in the file
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(xml->data(), xml->size()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
  const char* const controls[] = {"license_english",  "license_japanese",   "license_russian",
                                  "license_spanish",  "license_french",     "license_german",
                                  "license_chinese",  "license_portuguese", "license_chinesetrad",
                                  "license_italiano", "license_arabic"};
  std::map<std::string, std::string> texts;
  // Every child of the root must be a read-only RichEdit. Texts are collected by name, and a
  // nameless one is keyed by an empty string.
  for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    EXPECT_STREQ(e->Name(), "RichEdit");
    EXPECT_TRUE(e->BoolAttribute("readonly")) << e->Attribute("name");
    const char* name = e->Attribute("name");
    const char* text = e->Attribute("text");
    texts[name ? name : ""] = text ? text : "";
  }
  // A repeated name would overwrite its text and shrink the map, so equal sizes together with
  // every name present mean eleven distinct controls.
  EXPECT_EQ(texts.size(), std::size(controls));
  for (const char* name : controls) {
    ASSERT_TRUE(texts.count(name)) << name;
    const std::string& text = texts[name];
    Markup m = scanMarkup(text);
    EXPECT_EQ(m.error, "") << name;
    EXPECT_EQ(m.links, 0) << name;
    EXPECT_NE(m.plain.find("Orvanta Screen Recorder"), std::string::npos) << name;
    EXPECT_NE(m.plain.find("Zelvik Software & Services"), std::string::npos) << name;
    // Each licence text must be free of markup errors and links, name both the product and the
    // company, and run past 1000 characters of plain text.
    EXPECT_GT(m.plain.size(), 1000u) << name;
  }
}

// ---- pictures --------------------------------------------------------------------------------

struct PngSize {
  std::uint32_t width = 0, height = 0;
};

// The data must hold at least 24 bytes and start with the eight-byte PNG signature, with the chunk
// type IHDR at offset 12. Width and height are big-endian 32-bit values at offsets 16 and 20.
std::optional<PngSize> pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Each byte is cast to unsigned char so that bytes above 0x7F do not sign-extend into the
    // result.
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return v;
  };
  return PngSize{be32(16), be32(20)};
}

// Names as the layouts and the window code write them, and the sizes they lay the pictures
// out at. Strips of states are wider than the control by the number of states.
TEST(SkinPictures, EveryPictureTheLayoutsNameIsThereAtItsSize) {
  struct Picture {
    std::string name;
    std::uint32_t width, height;
  };
  // The separators are mixed as the callers write them; the lookup accepts either.
  std::vector<Picture> pictures = {
      {"skin\\backgroud_nologo.png", 650, 371}, {"skin\\logo.png", 80, 80},
      {"skin\\logo_left_top.png", 650, 200},    {"skin\\button_min.png", 80, 20},
      {"skin\\button_close.png", 80, 20},       {"skin\\checkbox_normal.png", 16, 16},
      {"skin\\checkbox_selected.png", 16, 16},  {"skin\\checkbox_h.png", 16, 16},
      {"skin\\checkbox_p.png", 16, 16},         {"skin\\Combo_nor.png", 300, 28},
      {"skin\\Combo_over.png", 300, 28},        {"skin\\btn_browse.png", 110, 28},
      {"skin\\bg_setting.png", 650, 200},       {"skin\\bg_bottom.png", 650, 200},
      {"skin\\bkprogress.png", 650, 6},         {"skin\\bar.png", 160, 6},
      {"skin\\bg_message.png", 448, 184},       {"skin\\message_warn.png", 20, 20},
      {"skin\\btn_yes.png", 120, 36},           {"skin\\btn_no.png", 120, 36},
      {"skin/waiting.png", 320, 320},           {"skin/logo_running.png", 64, 64},
  };
  // skin\anima\1.png to skin\anima\3.png.
  for (int i = 1; i <= 3; ++i)
    pictures.push_back({"skin\\anima\\" + std::to_string(i) + ".png", 650, 300});
  for (int i = 0; i <= 20; ++i) {
    char name[32];
    // "%.2d" pads to two digits, giving bg00 to bg20, which is 21 frames.
    std::snprintf(name, sizeof name, "skin/gif/bg%.2d.png", i);
    pictures.push_back({name, 320, 320});
  }
  for (const auto& p : pictures) {
    auto bytes = packageText(p.name);
    // Asserts stop at the first missing or non-PNG picture.
    ASSERT_TRUE(bytes) << p.name;
    auto size = pngSize(*bytes);
    ASSERT_TRUE(size) << p.name << " is not a PNG";
    EXPECT_EQ(size->width, p.width) << p.name;
    EXPECT_EQ(size->height, p.height) << p.name;
  }
}

// The window counts banner pictures until the first missing number and keeps one dot each; the
// animation window cycles through exactly 21 frames.
TEST(SkinPictures, CountedSeriesEndWhereTheyShould) {
  EXPECT_FALSE(packageText("skin\\anima\\4.png"));
  EXPECT_FALSE(packageText("skin/gif/bg21.png"));
  EXPECT_FALSE(packageText("skin\\message_exclamation.png"));
}

TEST(SkinPictures, FoldersHaveEntriesBeforeTheirFiles) {
  // A handle of its own, opened in place, separate from the copy that packageText keeps.
  static PackageHandle package = openEmbeddedPackage(nullptr, false);
  const std::pair<const char*, const char*> folders[] = {
      {"language/", "language/language_arabic.xml"},
      {"skin/", "skin/Combo_nor.png"},
      {"skin/anima/", "skin/anima/1.png"},
      {"skin/gif/", "skin/gif/bg00.png"},
  };
  for (const auto& [folder, file] : folders) {
    auto f = findPackageEntry(package, folder, true);
    auto first = findPackageEntry(package, file, true);
    ASSERT_TRUE(f && first) << folder;
    // Folder entries have size 0 and come before the first file under them.
    EXPECT_EQ(f->size, 0u) << folder;
    EXPECT_LT(f->index, first->index) << folder;
  }
}

}  // namespace
