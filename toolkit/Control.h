#pragma once
// The base of every control: identity, attributes, geometry, painting of background, image,
// text and border, timers and input. Containers add children; everything else is a leaf.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Canvas.h"
#include "toolkit/Event.h"
#include "toolkit/Geometry.h"
#include "toolkit/ImageDescriptor.h"

namespace ui {

class Container;
class PaintManager;

class Control {
public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual std::string_view className() const { return "ControlUI"; }
  // This object when it answers to `name` ("Control", "Label", "Option", ...), else nullptr.
  virtual void* getInterface(std::string_view name);

  // Unknown attributes and unreadable values are ignored: the default stays.
  virtual void setAttribute(std::string_view name, std::string_view value);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  const std::string& tooltip() const { return tooltip_; }
  const std::string& userData() const { return userData_; }
  void setUserData(std::string d) { userData_ = std::move(d); }

  bool isVisible() const { return visible_; }  // own flag; see isVisibleInTree
  bool isVisibleInTree() const;
  virtual void setVisible(bool visible);
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isMouseEnabled() const { return mouse_; }
  bool isFloat() const { return float_; }
  // Paints beyond its own rectangle (children too); its parent's area still clips it.
  bool noClip() const { return noClip_; }

  // Geometry. A fixed size of 0 means "take what the parent gives".
  int fixedWidth() const { return width_; }
  int fixedHeight() const { return height_; }
  void setFixedWidth(int w);
  void setFixedHeight(int h);
  int minWidth() const { return minWidth_; }
  int minHeight() const { return minHeight_; }
  const Rect& padding() const { return padding_; }
  void setPadding(const Rect& p);
  const Rect& floatPos() const { return floatPos_; }
  void setFloatPos(const Rect& p);
  unsigned floatAlign() const { return floatAlign_; }
  // Wanted size for the given available space; {0,0} parts mean "stretch".
  virtual Size estimateSize(Size available);
  virtual void setPos(const Rect& r);
  const Rect& pos() const { return rect_; }
  // Moves the control (and its children) without a new layout; used for sliding animations.
  virtual void moveBy(int dx, int dy);

  Container* parent() const { return parent_; }
  PaintManager* manager() const { return manager_; }
  virtual void setManager(PaintManager* manager, Container* parent);
  virtual Control* findByName(std::string_view name);
  // The topmost visible control under p that takes the mouse (or any control when all is true).
  virtual Control* findAt(Point p);

  virtual void paint(Canvas& canvas, const Rect& dirty);
  // Draws an image attribute into this control; false when the picture is not available.
  bool drawImage(Canvas& canvas, std::string_view descriptor);

  const std::string& bkImage() const { return bkImage_; }
  void setBkImage(std::string image);
  Color bkColor() const { return bkColor_; }
  void setBkColor(Color c);
  Color borderColor() const { return borderColor_; }
  int borderSize() const { return borderSize_; }
  Size borderRound() const { return borderRound_; }
  const std::string& cursor() const { return cursor_; }

  virtual void onEvent(const Event& e);
  // The mouse wheel over the control (delta 120 per notch, positive away from the user); true
  // when it scrolled. The paint manager offers it to the parents until one takes it.
  virtual bool wheel(int) { return false; }
  // What a click on the control does; true when it handled it.
  virtual bool activate();
  bool setTimer(int id, int elapseMs);
  void killTimer(int id);

  // Hover/pressed flags, kept by the paint manager.
  bool isHot() const { return hot_; }
  bool isPushed() const { return pushed_; }
  bool isFocused() const { return focused_; }

  void invalidate();
  // Geometry changed: the window lays itself out again before the next paint.
  void needUpdate();

protected:
  virtual void paintBkColor(Canvas& canvas);
  virtual void paintBkImage(Canvas& canvas);
  virtual void paintStatusImage(Canvas& canvas);
  virtual void paintText(Canvas& canvas);
  virtual void paintBorder(Canvas& canvas);
  Rect rect_;

private:
  friend class PaintManager;
  std::string name_;
  std::string text_;
  std::string tooltip_;
  std::string userData_;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouse_ = true;
  bool float_ = false;
  bool noClip_ = false;
  unsigned floatAlign_ = 0;
  Rect floatPos_;
  Rect padding_;
  int width_ = 0;
  int height_ = 0;
  int minWidth_ = 0;
  int minHeight_ = 0;
  int maxWidth_ = kMaxExtent;
  int maxHeight_ = kMaxExtent;
  Color bkColor_ = 0;
  std::string bkImage_;
  Color borderColor_ = 0;
  int borderSize_ = 0;
  Size borderRound_;
  std::string cursor_;
  bool hot_ = false;
  bool pushed_ = false;
  bool focused_ = false;
  Container* parent_ = nullptr;
  PaintManager* manager_ = nullptr;

protected:
  int clampWidth(int w) const { return std::clamp(w, minWidth_, std::max(minWidth_, maxWidth_)); }
  int clampHeight(int h) const { return std::clamp(h, minHeight_, std::max(minHeight_, maxHeight_)); }
};

// Float alignment flags ("floatalign").
inline constexpr unsigned kAlignRight = 1;
inline constexpr unsigned kAlignHCentre = 2;
inline constexpr unsigned kAlignBottom = 4;
inline constexpr unsigned kAlignVCentre = 8;

}  // namespace ui
