#pragma once
// A bar between min and max, filled from the left (hor) or from the bottom.
#include "toolkit/Label.h"

namespace ui {

class Progress : public Label {
public:
  std::string_view className() const override { return "ProgressUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;

  int value() const { return value_; }
  void setValue(int v);
  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  bool isHorizontal() const { return horizontal_; }
  // The filled part in window coordinates.
  Rect filledRect() const;

protected:
  void paintStatusImage(Canvas& canvas) override;

private:
  bool horizontal_ = true;
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  Color foreColor_ = 0;
  std::string foreImage_;
};

}  // namespace ui
