#pragma once
// Builds control trees from the XML layouts of the package. Bad input never stops the build:
// an unknown tag is skipped with its children, a missing or broken include adds nothing, an
// unreadable attribute keeps the default, and a file that is not well-formed XML gives no tree.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Toolkit.h"

namespace tinyxml2 {
class XMLElement;
}

namespace ui {

class Container;
class Control;
class PaintManager;

class LayoutBuilder {
public:
  // manager may be null: a free-standing tree (fonts and defaults are then ignored).
  LayoutBuilder(PaintManager* manager, ControlCreator windowCreator = {});

  // Reads the layout file; the Window element's attributes, fonts and defaults go to the
  // manager. nullptr when the file is missing or not well-formed.
  std::unique_ptr<Control> load(std::string_view file);
  std::unique_ptr<Control> loadText(std::string_view xml);
  // A free-standing tree from a package file (the language files), searched and discarded by
  // the caller.
  static std::unique_ptr<Control> buildTree(std::string_view file);

  // What was skipped, for the log and for tests.
  const std::vector<std::string>& warnings() const { return warnings_; }

  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxIncludeDepth = 8;
  // Per load, so that a file including itself many times per level cannot multiply the tree
  // (the shipped main window has a few hundred controls and ten includes).
  static constexpr int kMaxIncludes = 200;
  static constexpr int kMaxControls = 5000;

private:
  std::unique_ptr<Control> buildDocument(std::string_view xml, std::string_view origin);
  void readWindowLevel(tinyxml2::XMLElement* window, Container* into, int depth,
                       std::unique_ptr<Control>* root);
  void readWindowAttributes(tinyxml2::XMLElement* window);
  void readFont(tinyxml2::XMLElement* e);
  void readDefault(tinyxml2::XMLElement* e);
  // Adds the controls of an included file to `into` (or, with root set, makes the first one root).
  void include(std::string_view source, Container* into, int depth, std::unique_ptr<Control>* root);
  std::unique_ptr<Control> buildControl(tinyxml2::XMLElement* e, int depth);
  void buildChildren(tinyxml2::XMLElement* e, Container* into, int depth);
  Control* create(std::string_view tag);
  void applyAttributeList(Control& c, std::string_view list);

  PaintManager* manager_;
  ControlCreator windowCreator_;
  int includeDepth_ = 0;
  int includes_ = 0;
  int controls_ = 0;
  bool tooManyControls_ = false;
  std::vector<std::string> warnings_;
};

}  // namespace ui
