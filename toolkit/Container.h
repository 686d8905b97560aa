#pragma once
// A control with children. The plain container gives every child the whole inner area (a fixed
// size is honoured and placed by childalign/childvalign); floating children sit at their pos.
#include <memory>
#include <vector>

#include "toolkit/Control.h"

namespace ui {

class Container : public Control {
public:
  std::string_view className() const override { return "ContainerUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;

  int count() const { return static_cast<int>(items_.size()); }
  Control* itemAt(int index) const;
  int indexOf(const Control* c) const;
  // The container takes ownership. False (and the control deleted) for a null control.
  virtual bool add(Control* control);
  virtual bool addAt(Control* control, int index);
  bool remove(Control* control);  // deletes it
  bool removeAt(int index);
  void removeAll();
  // Gives the control back without deleting it.
  Control* detach(int index);

  const Rect& inset() const { return inset_; }
  void setInset(const Rect& r);
  int childPadding() const { return childPadding_; }
  bool hasVScrollBar() const { return vscroll_; }
  unsigned childAlign() const { return childAlign_; }
  unsigned childVAlign() const { return childVAlign_; }

  void setPos(const Rect& r) override;
  void moveBy(int dx, int dy) override;
  void setManager(PaintManager* manager, Container* parent) override;
  Control* findByName(std::string_view name) override;
  Control* findAt(Point p) override;
  void paint(Canvas& canvas, const Rect& dirty) override;
  void setEnabled(bool enabled) override;

protected:
  // The inner area: position minus inset.
  Rect innerRect() const { return rect_.deflate(inset_); }
  void placeFloat(Control& child);
  // A child at `index` left the list (-1: all of them).
  virtual void itemRemoved(int) {}
  // Places a non-floating child inside `cell`, honouring its fixed size and padding.
  void placeInCell(Control& child, const Rect& cell);
  std::vector<std::unique_ptr<Control>> items_;

private:
  Rect inset_;
  int childPadding_ = 0;
  unsigned childAlign_ = 0;   // kAlignHCentre / kAlignRight
  unsigned childVAlign_ = 0;  // kAlignVCentre / kAlignBottom
  bool vscroll_ = false;
};

}  // namespace ui
