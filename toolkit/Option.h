#pragma once
// A button with a selected state. Options of one group exclude each other; selecting sends
// "selectchanged" unless asked not to.
#include <memory>

#include "toolkit/Button.h"

namespace ui {

class Option : public Button {
public:
  ~Option() override { *alive_ = false; }
  std::string_view className() const override { return "OptionUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool activate() override;
  void setManager(PaintManager* manager, Container* parent) override;

  bool isSelected() const { return selected_; }
  virtual void selected(bool select, bool notify = true);
  const std::string& group() const { return group_; }
  Color selectedBkColor() const { return selectedBk_; }

protected:
  void paintBkColor(Canvas& canvas) override;
  void paintStatusImage(Canvas& canvas) override;
  Color currentTextColor() const override;

private:
  bool selected_ = false;
  std::string group_;
  std::string selectedImage_, selectedHotImage_, foreImage_;
  Color selectedBk_ = 0;
  Color selectedText_ = 0;
  // The "click" handler may remove the option; activate looks here before going on.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
