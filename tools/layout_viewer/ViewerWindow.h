#pragma once
// A window that shows one layout file as it is told to: pages, visibility, texts from a
// language file, values, height. It saves what it paints as a PNG and quits.
#include <string>
#include <vector>

#include "toolkit/WindowBase.h"

class ViewerWindow : public ui::WindowBase {
public:
  struct Step {
    std::string op;   // tab, show, hide, text, msgtext, format, value, select, click
    std::string name;
    std::string value;
  };
  struct Options {
    std::string layout;
    std::string language;  // package path of a language file, may be empty
    std::string output;    // PNG path
    int height = 0;        // 0 keeps the layout's height
    int delayMs = 700;     // time on screen before the picture is taken
    std::vector<Step> steps;
  };

  explicit ViewerWindow(Options options) : options_(std::move(options)) {}
  std::string GetWindowClassName() const override { return "LayoutViewerWnd"; }
  std::string GetSkinFile() const override { return options_.layout; }
  void InitWindow() override;
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled) override;
  void OnFinalMessage() override;

  bool saved() const { return saved_; }

private:
  void applyLanguage();
  void apply(const Step& step);
  bool savePng();
  void printRects();

  Options options_;
  bool saved_ = false;
};
