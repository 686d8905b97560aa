#pragma once
// The option of the installer's skins: the settings toggle draws a chevron (up when unfolded),
// and the banner dots of group "image_play_option" draw as narrow rounded dots when not chosen.
#include "toolkit/Option.h"

class COptionExUI : public ui::Option {
public:
  static constexpr const char* kDotGroup = "image_play_option";

  std::string_view className() const override { return "OptionExUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  void paint(ui::Canvas& canvas, const ui::Rect& dirty) override;
  ui::Size colorRound() const { return colorRound_; }

protected:
  void paintBkColor(ui::Canvas& canvas) override;

private:
  void paintChevron(ui::Canvas& canvas);
  ui::Size colorRound_;
};
