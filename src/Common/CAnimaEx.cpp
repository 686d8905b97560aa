#include "src/Common/CAnimaEx.h"

#include <algorithm>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/IBannerOwner.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/Option.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Toolkit.h"
#include "toolkit/VerticalLayout.h"

namespace {

// An image attribute naming exactly this file. A path with "=" would read as a descriptor; one
// that also has a quote cannot be written as one.
std::string imageAttribute(const std::string& path) {
  if (path.find('=') == std::string::npos) return path;
  if (path.find('\'') != std::string::npos) return "";
  return "file='" + path + "'";
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// `path` names a file directly inside `folder` (no separator, no "." or ".." below it).
bool directlyInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() <= folder.size() + 1) return false;
  if (path.compare(0, folder.size(), folder) != 0 || !isSeparator(path[folder.size()])) return false;
  const std::string name = path.substr(folder.size() + 1);
  if (name == "." || name == "..") return false;
  for (char c : name)
    if (isSeparator(c) || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

CAnimaEx::CAnimaEx(IBannerOwner& owner, ui::Container* banner, ui::Container* dots, CConfigure& config,
                   std::string bannerFolder)
    : owner_(owner), banner_(banner), dots_(dots), config_(config), bannerFolder_(std::move(bannerFolder)) {
  if (banner_) setManager(banner_->manager(), nullptr);
}

void CAnimaEx::Init() {
  if (!banner_) return;
  const int count = owner_.BannerOwnerValue(IBannerOwner::kPictureCount);
  width_ = owner_.BannerOwnerValue(IBannerOwner::kSlideWidth);
  height_ = owner_.BannerOwnerValue(IBannerOwner::kSlideHeight);
  slides_.clear();
  for (int i = 0; i < count && i < banner_->count(); ++i) {
    ui::Control* child = banner_->itemAt(i);
    Slide slide{child->bkImage(), ""};
    if (const auto* box = static_cast<ui::Container*>(child->getInterface("Container"));
        box && box->count() > 0)
      slide.text = box->itemAt(0)->text();
    if (std::string stored = storedPicture(i + 1); !stored.empty()) slide.picture = std::move(stored);
    slides_.push_back(std::move(slide));
  }
  banner_->removeAll();
  if (slides_.empty()) return;
  current_ = 0;
  banner_->add(buildSlide(0));
  initialised_ = true;
}

void CAnimaEx::Show(int index) {
  if (!initialised_) Init();
  const int count = SlideCount();
  if (animating_ || count < 2 || index == current_ || index < 0 || !banner_) return;
  const int target = index % count;
  if (target == current_) return;
  animating_ = true;
  if (dots_) dots_->setEnabled(false);
  firstStep_ = true;
  direction_ = current_ < index ? -1 : 1;
  if (direction_ < 0) banner_->add(buildSlide(target));
  else banner_->addAt(buildSlide(target), 0);
  // The incoming slide takes its place beside the current one before the first move.
  if (manager()) manager()->updateLayout();
  remaining_ = banner_->pos().width();
  // A banner narrower than the step count still moves, a pixel a tick.
  step_ = remaining_ > 0 ? std::max(1, remaining_ / kSteps) : 0;
  target_ = target;
  setTimer(kSlideTimer, kSlideTimerMs);
}

void CAnimaEx::Next() { Show(current_ + 1); }

void CAnimaEx::Reload() {
  for (int i = 0; i < SlideCount(); ++i) {
    if (std::string stored = storedPicture(i + 1); !stored.empty()) slides_[i].picture = std::move(stored);
    slides_[i].text.clear();
  }
}

void CAnimaEx::onEvent(const ui::Event& e) {
  if (e.type == ui::Event::Type::Timer && e.timerId == kSlideTimer) {
    step();
    return;
  }
  ui::Control::onEvent(e);
}

void CAnimaEx::step() {
  if (!animating_) {
    killTimer(kSlideTimer);
    return;
  }
  if (step_ < remaining_) {
    remaining_ -= step_;
  } else {
    step_ = remaining_;
    remaining_ = 0;
  }
  for (int i = 0; i < banner_->count(); ++i) {
    ui::Control* child = banner_->itemAt(i);
    // The slide inserted on the left starts outside, one slide width to the left.
    if (firstStep_ && direction_ > 0) child->moveBy(-width_, 0);
    child->moveBy(step_ * direction_, 0);
  }
  firstStep_ = false;
  banner_->invalidate();
  if (remaining_ == 0) finishChange();
}

void CAnimaEx::finishChange() {
  killTimer(kSlideTimer);
  banner_->removeAt(direction_ > 0 ? 1 : 0);
  animating_ = false;
  if (dots_) dots_->setEnabled(true);
  direction_ = 0;
  current_ = target_;
  selectDots();
}

void CAnimaEx::selectDots() {
  if (!dots_) return;
  for (int i = 0; i < dots_->count(); ++i)
    if (auto* dot = static_cast<ui::Option*>(dots_->itemAt(i)->getInterface("Option")))
      dot->selected(i == current_, false);
}

ui::Control* CAnimaEx::buildSlide(int index) const {
  const Slide& slide = slides_[index];
  auto* box = new ui::VerticalLayout;
  box->setFixedWidth(width_);
  box->setFixedHeight(height_);
  box->setBkImage(imageAttribute(slide.picture));
  auto* label = new ui::Label;
  label->setName("animatext");
  label->setText(slide.text);
  label->setFixedWidth(width_);
  label->setFixedHeight(kTextHeight);
  label->setAttribute("textpadding", "25,0,25,0");
  label->setAttribute("textcolor", "#FF333333");
  label->setAttribute("align", "center");
  label->setAttribute("valign", "vcenter");
  label->setAttribute("wordbreak", "true");
  if (const int font = bannerFont(); font >= 0) label->setFont(font);
  box->add(label);
  box->add(new ui::Control);
  return box;
}

// Looked up in the window's font table, never made: a face without a regular 14 pixel entry
// keeps the default font.
int CAnimaEx::bannerFont() const {
  if (!manager()) return -1;
  const auto font = manager()->fonts().find(owner_.BannerFontName(), 14, 400, false, false);
  return font ? font->id : -1;
}

std::string CAnimaEx::storedPicture(int sort) {
  const std::string path = config_.getCbsBanner(sort).imagePath;
  if (!directlyInside(path, bannerFolder_) || !platform::fileExists(path)) return "";
  // Decoded here, on the UI thread; a file that is no picture leaves the packaged one.
  if (imageAttribute(path).empty() || !ui::Toolkit::loadImageFile(path, true)) return "";
  return path;
}
