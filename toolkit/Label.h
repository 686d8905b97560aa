#pragma once
// A control that shows text: font, colours, alignment, padding, wrapping, end ellipsis, the
// inline markup (showhtml) and sizes that follow the text (autocalcwidth, autocalcheight).
#include <optional>

#include "toolkit/Control.h"
#include "toolkit/TextLayout.h"

namespace ui {

class Label : public Control {
public:
  std::string_view className() const override { return "LabelUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  void setText(std::string text) override;
  Size estimateSize(Size available) override;

  int font() const { return font_; }
  void setFont(int id) { font_ = id; needUpdate(); }
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; invalidate(); }
  const Rect& textPadding() const { return textPadding_; }
  bool showHtml() const { return showHtml_; }
  bool autoCalcWidth() const { return autoWidth_; }
  // The layout's text style; right to left when the language reads that way.
  TextStyle textStyle() const;
  // The text as it is laid out inside the control now (or inside `box`).
  TextLayout layoutText(TextMetrics& metrics) const;
  // Parsed once per change of the text or of showhtml.
  const std::vector<TextRun>& runs() const;
  int linkCount() const;

protected:
  void paintText(Canvas& canvas) override;
  // Where the text is laid out (the control minus its text padding).
  virtual Rect textBox() const;
  void drawLayout(Canvas& canvas, const TextLayout& layout);
  // Colour of text that is not a link, for the current state.
  virtual Color currentTextColor() const;
  int hotLink_ = -1;
  bool showHtml_ = false;
  void textChanged() { runsValid_ = false; }

private:
  mutable std::vector<TextRun> runs_;
  mutable bool runsValid_ = false;
  int font_ = -1;
  Color textColor_ = 0xFF000000;
  Color disabledTextColor_ = 0xFFA7A6AA;
  Rect textPadding_;
  TextStyle style_;
  bool autoWidth_ = false;
  bool autoHeight_ = false;
};

}  // namespace ui
