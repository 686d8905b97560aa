#pragma once
// A read-only block of marked-up text with word wrap, as the licence texts use it. With
// vscrollbar (a bar on the right) or autovscroll (no bar) a text taller than the control
// scrolls with the mouse wheel; a press on the bar moves there.
#include "toolkit/Label.h"

namespace ui {

class RichEdit : public Label {
public:
  static constexpr int kScrollBarWidth = 10;

  RichEdit();
  std::string_view className() const override { return "RichEditUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  void setText(std::string text) override;
  void onEvent(const Event& e) override;
  bool wheel(int delta) override;
  bool isReadOnly() const { return readOnly_; }

  bool scrolls() const { return vscrollBar_ || autoVScroll_; }
  int scrollPos() const { return scroll_; }
  // Clamped to the text's height.
  void scrollTo(int y);
  bool scrollBarShown() const;

protected:
  Rect textBox() const override;
  void paintText(Canvas& canvas) override;

private:
  Rect paddedBox() const { return rect_.deflate(textPadding()); }
  int textHeight(int width) const;
  int maxScroll() const;

  bool readOnly_ = false;
  bool vscrollBar_ = false;
  bool autoVScroll_ = false;
  int scroll_ = 0;
  // The text's height at one width: painting asks for it several times.
  mutable int heightWidth_ = -1;
  mutable int height_ = 0;
};

}  // namespace ui
