#pragma once
// The banner carousel of the progress page. It is no part of the layout tree: it sits on the
// window's paint manager only to receive control timers. Each change slides the incoming slide
// in beside the current one in 15 steps of 20 ms and then drops the old slide; the dots follow.
#include <string>
#include <vector>

#include "toolkit/Control.h"

class CConfigure;
class IBannerOwner;
namespace ui {
class Container;
}

class CAnimaEx : public ui::Control {
public:
  static constexpr int kSlideTimer = 6375;
  static constexpr int kSlideTimerMs = 20;
  static constexpr int kSteps = 15;
  static constexpr int kTextHeight = 92;

  // `bannerFolder` is the folder the banner thread saves pictures in: a stored picture is read
  // only from there.
  CAnimaEx(IBannerOwner& owner, ui::Container* banner, ui::Container* dots, CConfigure& config,
           std::string bannerFolder);

  std::string_view className() const override { return "AnimaEx"; }
  void onEvent(const ui::Event& e) override;

  // Takes the slides out of the banner layout and leaves slide 0 in it.
  void Init();
  // Slides to `index` (taken modulo the slide count); nothing while a change runs, with fewer
  // than two slides, or for the slide on screen.
  void Show(int index);
  // The next slide; after the last one slide 0, moving on in the same direction.
  void Next();
  // Takes the downloaded pictures (UI thread): a picture that exists and decodes replaces the
  // packaged one; every text goes. The slide on screen changes at the next slide change.
  void Reload();
  bool Animating() const { return animating_; }
  int Current() const { return current_; }
  int SlideCount() const { return static_cast<int>(slides_.size()); }

private:
  struct Slide {
    std::string picture;
    std::string text;
  };
  ui::Control* buildSlide(int index) const;
  int bannerFont() const;
  // The stored picture of a sort when it lies in the banner folder and decodes, else "".
  std::string storedPicture(int sort);
  void step();
  void finishChange();
  void selectDots();

  IBannerOwner& owner_;
  ui::Container* banner_;
  ui::Container* dots_;
  CConfigure& config_;
  std::string bannerFolder_;
  bool initialised_ = false;
  bool animating_ = false;
  int current_ = 0;
  int target_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool firstStep_ = false;
  int direction_ = 0;
  int remaining_ = 0;
  int step_ = 0;
  std::vector<Slide> slides_;
};
