#pragma once
// A label that is clicked: state images and colours for hot, pushed and disabled; "click".
#include "toolkit/Label.h"

namespace ui {

class Button : public Label {
public:
  std::string_view className() const override { return "ButtonUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool activate() override;
  const std::string& normalImage() const { return normal_; }

protected:
  void paintBkColor(Canvas& canvas) override;
  void paintStatusImage(Canvas& canvas) override;
  Color currentTextColor() const override;

private:
  std::string normal_, hot_, pushed_, disabled_, focused_;
  Color hotBk_ = 0, pushedBk_ = 0, disabledBk_ = 0;
  Color hotText_ = 0, pushedText_ = 0;
};

}  // namespace ui
