/*
 * A progress bar with a moving sweep picture. Once the value leaves its minimum, paintStatusImage
 * loads moveforeimage and starts a timer. Each tick, moveSweep advances sweep_ and invalidates,
 * and the next paint draws the picture clipped to the filled part. sweep_ holds unscaled
 * coordinates and is scaled by DPI when drawn. Reaching the maximum resets sweep_, stops the timer
 * and drops the picture.
 */
#include "src/Common/CProgressExUI.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/PaintManager.h"

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(long long a, long long b, long long c) {
  // A zero divisor gives -1.
  if (c == 0) return -1;
  long long n = a * b;
  // Example: 7*100/200 = 3.5 rounds to 4, and -7*100/200 gives -4.
  long long q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(((n < 0) != (c < 0)) ? -q : q);
}

}  // namespace

// Stopped so that no tick reaches a destroyed control.
CProgressExUI::~CProgressExUI() { killTimer(kSweepTimer); }

void* CProgressExUI::getInterface(std::string_view name) {
  return name == "ProgressEx" ? this : ui::Progress::getInterface(name);
}

void CProgressExUI::setAttribute(std::string_view name, std::string_view value) {
  if (name != "moveforeimage") {
    ui::Progress::setAttribute(name, value);
    return;
  }
  if (value == moveForeImage_) return;
  moveForeImage_ = std::string(value);
  // A changed picture is loaded again at the next paint.
  image_.reset();
  invalidate();
}

ui::Rect CProgressExUI::filledPart(int scale) const {
  const long long span = static_cast<long long>(maxValue()) - minValue();
  const int w = rect_.width(), h = rect_.height();
  ui::Rect f;
  // Horizontal fills from the left edge, vertical from the bottom. Example: value 30 of 0..100 in
  // 200 pixels gives right 60, which is 40 unscaled at scale 150.
  if (isHorizontal()) f = {0, 0, static_cast<int>((value() - minValue()) * w / span), h};
  else f = {0, static_cast<int>(h * (maxValue() - value()) / span), w, h};
  if (scale <= 0) scale = 100;
  return {mulDiv(f.left, 100, scale), mulDiv(f.top, 100, scale), mulDiv(f.right, 100, scale),
          mulDiv(f.bottom, 100, scale)};
}

void CProgressExUI::paintStatusImage(ui::Canvas& canvas) {
  ui::Progress::paintStatusImage(canvas);
  if (value() == minValue() || moveForeImage_.empty() || !manager()) return;
  if (!image_) {
    image_ = manager()->image(moveForeImage_, std::nullopt);
    if (!image_) return;  // no picture, no sweep; the bar still fills
    setTimer(kSweepTimer, kSweepPeriodMs);
  }
  if (value() == maxValue() || maxValue() - minValue() <= 0) {
    sweep_ = {};
    killTimer(kSweepTimer);
    image_.reset();
    return;
  }
  const int scale = canvas.dpiScale();
  const ui::Rect fill = filledPart(scale);
  const int iw = image_->width(), ih = image_->height();
  // An empty sweep restarts at the fill's corner.
  if (sweep_.width() <= 0) {
    sweep_.left = fill.left;
    sweep_.top = fill.top;
  }
  sweep_.right = std::min(fill.right, sweep_.left + iw);
  sweep_.bottom = std::min(fill.bottom, sweep_.top + ih);
  const int sw = sweep_.width(), sh = sweep_.height();
  // Drawn only while at least half the picture fits the fill: height always, width only when
  // horizontal. Otherwise the sweep jumps back to the fill's corner.
  if ((!isHorizontal() || sw * 2 >= iw) && sh * 2 >= ih) {
    ui::Rect dest{mulDiv(sweep_.left, scale, 100), mulDiv(sweep_.top, scale, 100),
                  mulDiv(sweep_.right, scale, 100), mulDiv(sweep_.bottom, scale, 100)};
    canvas.drawImage(*image_, dest.offset(rect_.left, rect_.top), {0, 0, std::min(iw, sw), std::min(ih, sh)},
                     {}, std::nullopt, 255);
  } else {
    sweep_.left = fill.left;
    sweep_.top = fill.top;
  }
}

void CProgressExUI::moveSweep() {
  const long long span = static_cast<long long>(maxValue()) - minValue();
  if (span <= 0) return;
  // The step grows with the value: 50 of 0..100 gives 10 per tick, and it is never less than 1.
  const int step = std::max(1, static_cast<int>(value() * 20LL / span));
  if (isHorizontal()) sweep_.left += step;
  else sweep_.top += step;
  invalidate();
}

void CProgressExUI::onEvent(const ui::Event& e) {
  if (e.type == ui::Event::Type::Timer && e.timerId == kSweepTimer) {
    moveSweep();
    return;
  }
  ui::Progress::onEvent(e);
}
