/*
 * Turns layout XML into a tree of controls, reporting anything it skips as text in warnings_.
 * buildDocument resets the per-document counters, parses the text and either reads a Window
 * element or builds its root element directly. Window elements feed fonts, defaults and window
 * attributes to the PaintManager and yield one root control. buildControl and buildChildren
 * recurse through the elements, and include splices other files in at the current point.
 * includes_, includeDepth_, controls_ and tooManyControls_ are shared across that recursion and
 * bound how much one load can build.
 */
#include "toolkit/LayoutBuilder.h"

#include <tinyxml2.h>

#include "toolkit/AttributeParser.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Combo.h"
#include "toolkit/Edit.h"
#include "toolkit/HorizontalLayout.h"
#include "toolkit/Label.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/Option.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Progress.h"
#include "toolkit/RichEdit.h"
#include "toolkit/TabLayout.h"
#include "toolkit/Text.h"
#include "toolkit/VerticalLayout.h"

using tinyxml2::XMLElement;

namespace ui {

namespace {

// Tags the toolkit knows itself. The caller owns the returned control, and nullptr lets create try
// the other factories.
Control* createBuiltIn(std::string_view tag) {
  if (tag == "Control") return new Control;
  if (tag == "Container") return new Container;
  if (tag == "VerticalLayout") return new VerticalLayout;
  if (tag == "HorizontalLayout") return new HorizontalLayout;
  if (tag == "TabLayout") return new TabLayout;
  if (tag == "Label") return new Label;
  if (tag == "Text") return new Text;
  if (tag == "Button") return new Button;
  if (tag == "Option") return new Option;
  if (tag == "CheckBox") return new CheckBox;
  if (tag == "Combo") return new Combo;
  if (tag == "ListLabelElement") return new ListLabelElement;
  if (tag == "Edit") return new Edit;
  if (tag == "RichEdit") return new RichEdit;
  if (tag == "Progress") return new Progress;
  return nullptr;
}

// Tags that readWindowLevel consumes. When buildControl meets one and no factory claims it, the
// element is dropped without an "unknown tag" warning.
bool isWindowLevelTag(std::string_view tag) {
  return tag == "Font" || tag == "Default" || tag == "Include" || tag == "Image";
}

}  // namespace

LayoutBuilder::LayoutBuilder(PaintManager* manager, ControlCreator windowCreator)
    : manager_(manager), windowCreator_(std::move(windowCreator)) {}

// With no manager, fonts, defaults and window attributes are all skipped. The warnings vanish with
// the temporary builder.
std::unique_ptr<Control> LayoutBuilder::buildTree(std::string_view file) {
  LayoutBuilder builder(nullptr);
  return builder.load(file);
}

// A file that cannot be read yields a warning and no tree. Parsing and building are left to
// buildDocument.
std::unique_ptr<Control> LayoutBuilder::load(std::string_view file) {
  auto text = Toolkit::resources().readText(file);
  if (!text) {
    warnings_.push_back("missing layout " + std::string(file));
    return nullptr;
  }
  return buildDocument(*text, file);
}

// "text" stands in for the file name in any warning about this XML.
std::unique_ptr<Control> LayoutBuilder::loadText(std::string_view xml) {
  return buildDocument(xml, "text");
}

// The limits count per document, so these counters start at zero on every load. includeDepth_
// needs no reset, because include lowers it again after each nested build.
std::unique_ptr<Control> LayoutBuilder::buildDocument(std::string_view xml, std::string_view origin) {
  includes_ = controls_ = 0;
  tooManyControls_ = false;
  tinyxml2::XMLDocument doc;
  // A parse error and a document with no root element are treated alike.
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
    warnings_.push_back("unreadable layout " + std::string(origin));
    return nullptr;
  }
  XMLElement* top = doc.RootElement();
  // A Window root carries the window's settings and children. The first control among those
  // children, directly or through an include, becomes the root.
  if (std::string_view(top->Name()) == "Window") {
    readWindowAttributes(top);
    std::unique_ptr<Control> root;
    readWindowLevel(top, nullptr, 0, &root);
    return root;
  }
  // Any other root element is itself the single top control.
  return buildControl(top, 0);
}

// Children of a Window element: fonts, defaults, includes and the controls.
void LayoutBuilder::readWindowLevel(XMLElement* window, Container* into, int depth,
                                    std::unique_ptr<Control>* root) {
  // Called with into set (a Window-shaped include inside a container) or with root set (the top
  // document). Elements are handled in document order, so a Font or Default only affects controls
  // built after it.
  for (XMLElement* e = window->FirstChildElement(); e; e = e->NextSiblingElement()) {
    std::string_view tag = e->Name();
    if (tag == "Font") readFont(e);
    else if (tag == "Default") readDefault(e);
    else if (tag == "Include") include(e->Attribute("source") ? e->Attribute("source") : "", into, depth, root);
    else if (tag == "Image") continue;
    else if (auto c = buildControl(e, depth)) {
      // Inside a container every control is appended. At top level only the first fills root, and
      // each later one is dropped with a warning.
      if (into) into->add(c.release());
      else if (root && !*root) *root = std::move(c);
      else warnings_.push_back("second root control " + std::string(tag) + " skipped");
    }
  }
}

// Unknown names are ignored, and an unreadable value keeps the current setting. The exceptions are
// shadowsize and textrenderinghint, which fall back to 0. shadowsize is clamped to 0..64, so "100"
// gives 64.
void LayoutBuilder::readWindowAttributes(XMLElement* window) {
  if (!manager_) return;
  WindowAttributes& w = manager_->window();
  for (auto* a = window->FirstAttribute(); a; a = a->Next()) {
    std::string_view n = a->Name();
    std::string_view v = a->Value();
    // The size is kept only if it parses.
    if (n == "size") { if (auto s = AttributeParser::size(v)) w.size = {clampExtent(s->cx), clampExtent(s->cy)}; }
    else if (n == "sizebox") w.sizeBox = AttributeParser::rect(v).value_or(w.sizeBox);
    else if (n == "caption") w.caption = AttributeParser::rect(v).value_or(w.caption);
    else if (n == "showshadow") w.showShadow = AttributeParser::boolean(v).value_or(w.showShadow);
    else if (n == "shadowsize") w.shadowSize = std::clamp(AttributeParser::integer(v).value_or(0), 0, 64);
    else if (n == "bktrans") w.bkTrans = AttributeParser::boolean(v).value_or(w.bkTrans);
    else if (n == "gdiplustext") w.gdiplusText = AttributeParser::boolean(v).value_or(w.gdiplusText);
    else if (n == "textrenderinghint") w.textRenderingHint = AttributeParser::integer(v).value_or(0);
    else if (n == "linkfontcolor") w.linkColor = AttributeParser::color(v).value_or(w.linkColor);
    else if (n == "linkhoverfontcolor") w.linkHoverColor = AttributeParser::color(v).value_or(w.linkHoverColor);
    else if (n == "mininfo") { if (auto s = AttributeParser::size(v)) w.minInfo = *s; }
  }
}

// Missing values default to size 12 and a weight of 700 when bold, else 400. Out-of-range values
// are clamped: size="0" gives 1 and weight="950" gives 900.
void LayoutBuilder::readFont(XMLElement* e) {
  if (!manager_) return;
  FontSpec f;
  f.id = e->IntAttribute("id", -1);
  if (const char* name = e->Attribute("name")) f.face = name;
  f.size = std::clamp(e->IntAttribute("size", 12), 1, 200);
  f.weight = std::clamp(e->IntAttribute("weight", e->BoolAttribute("bold") ? 700 : 400), 100, 900);
  f.italic = e->BoolAttribute("italic");
  f.underline = e->BoolAttribute("underline");
  bool shared = e->BoolAttribute("shared");
  // shared="true" writes to the toolkit-wide table instead of this window's.
  FontTable& table = shared ? Toolkit::sharedFonts() : manager_->fonts();
  if (e->BoolAttribute("default")) table.setDefaultFont(f);
  // A font without a non-negative id is stored only if it is marked default.
  if (f.id >= 0) table.add(f);
}

// Both name and value are required. A later Default for the same name replaces the earlier one.
// The value is the attribute list that applyAttributeList applies at build time.
void LayoutBuilder::readDefault(XMLElement* e) {
  if (!manager_) return;
  const char* name = e->Attribute("name");
  const char* value = e->Attribute("value");
  if (!name || !value) return;
  auto& table = e->BoolAttribute("shared") ? Toolkit::sharedDefaults() : manager_->defaults();
  table[name] = value;
}

// Two limits apply: nesting depth (kMaxIncludeDepth) and total includes per document
// (kMaxIncludes).
void LayoutBuilder::include(std::string_view source, Container* into, int depth,
                            std::unique_ptr<Control>* root) {
  if (includeDepth_ >= kMaxIncludeDepth) {
    warnings_.push_back("include too deep: " + std::string(source));
    return;
  }
  if (includes_ >= kMaxIncludes) {
    warnings_.push_back("too many includes: " + std::string(source));
    return;
  }
  // Counted before reading, so an unreadable include still uses up one of the kMaxIncludes.
  ++includes_;
  auto text = Toolkit::resources().readText(source);
  tinyxml2::XMLDocument doc;
  if (!text || doc.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
    warnings_.push_back("missing include " + std::string(source));
    return;
  }
  // Raised only around the nested build, so sibling includes all start at the same depth.
  ++includeDepth_;
  XMLElement* top = doc.RootElement();
  if (std::string_view(top->Name()) == "Window") {
    readWindowLevel(top, into, depth, root);
  } else if (auto c = buildControl(top, depth)) {
    if (into) into->add(c.release());
    else if (root && !*root) *root = std::move(c);
  }
  --includeDepth_;
}

// Built-in tags are tried first, so neither the window's creator nor the toolkit's custom factory
// can replace them.
Control* LayoutBuilder::create(std::string_view tag) {
  if (Control* c = createBuiltIn(tag)) return c;
  if (windowCreator_)
    if (Control* c = windowCreator_(tag)) return c;
  return Toolkit::createCustomControl(tag);
}

// Builds one element and, for containers, its subtree. Depths 0 through kMaxDepth are accepted.
std::unique_ptr<Control> LayoutBuilder::buildControl(XMLElement* e, int depth) {
  std::string_view tag = e->Name();
  if (depth > kMaxDepth) {
    warnings_.push_back("layout too deep at " + std::string(tag));
    return nullptr;
  }
  // Once the cap is reached, every further element fails, but the warning is written only once.
  if (controls_ >= kMaxControls) {
    if (!tooManyControls_) warnings_.push_back("too many controls from " + std::string(tag));
    tooManyControls_ = true;
    return nullptr;
  }
  std::unique_ptr<Control> c(create(tag));
  if (!c) {
    // An unknown element is dropped together with all its children.
    if (!isWindowLevelTag(tag)) warnings_.push_back("unknown tag " + std::string(tag));
    return nullptr;
  }
  ++controls_;
  // Defaults go on first, so the element's own attributes, set next, override them.
  if (manager_)
    if (const std::string* defaults = manager_->defaultAttributes(tag)) applyAttributeList(*c, *defaults);
  for (auto* a = e->FirstAttribute(); a; a = a->Next()) c->setAttribute(a->Name(), a->Value());
  // Only controls that answer to "Container" get their child elements built, one level deeper.
  if (auto* box = static_cast<Container*>(c->getInterface("Container"))) buildChildren(e, box, depth + 1);
  return c;
}

// An Include here adds its controls straight into this container. A null root keeps it from
// replacing the tree's root.
void LayoutBuilder::buildChildren(XMLElement* e, Container* into, int depth) {
  for (XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::string_view tag = child->Name();
    if (tag == "Include") {
      const char* source = child->Attribute("source");
      include(source ? source : "", into, depth, nullptr);
    } else if (auto c = buildControl(child, depth)) {
      into->add(c.release());
    }
  }
}

// name="value" pairs, as Default elements carry them.
void LayoutBuilder::applyAttributeList(Control& c, std::string_view list) {
  while (!list.empty()) {
    auto eq = list.find('=');
    // Stops at the first malformed pair (no '=', or nothing after it), but keeps the pairs already
    // applied.
    if (eq == std::string_view::npos || eq + 1 >= list.size()) return;
    char quote = list[eq + 1];
    if (quote != '"' && quote != '\'') return;
    // The value ends at the next matching quote, so it may contain the other quote character.
    auto close = list.find(quote, eq + 2);
    if (close == std::string_view::npos) return;
    // Only spaces are trimmed from the name.
    std::string_view name = list.substr(0, eq);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    c.setAttribute(name, list.substr(eq + 2, close - eq - 2));
    // Continues just past the closing quote.
    list.remove_prefix(close + 1);
  }
}

}  // namespace ui
