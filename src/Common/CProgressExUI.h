#pragma once
// The progress bar of the progress page: over the filled part a highlight picture
// ("moveforeimage") sweeps again and again, faster as the bar fills, and stops at the end.
#include <memory>
#include <string>

#include "toolkit/Image.h"
#include "toolkit/Progress.h"

class CProgressExUI : public ui::Progress {
public:
  static constexpr int kSweepTimer = 1697;
  static constexpr int kSweepPeriodMs = 100;

  ~CProgressExUI() override;
  std::string_view className() const override { return "ProgressExUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  void onEvent(const ui::Event& e) override;

  const ui::Rect& sweep() const { return sweep_; }
  bool imageLoaded() const { return image_ != nullptr; }

protected:
  void paintStatusImage(ui::Canvas& canvas) override;

private:
  // The filled part relative to the control, at 100 % scale.
  ui::Rect filledPart(int dpiScale) const;
  void moveSweep();

  std::string moveForeImage_;
  std::shared_ptr<ui::Image> image_;
  ui::Rect sweep_;
};
