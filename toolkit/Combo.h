#pragma once
// A combo box: shows the selected item and opens a drop-down list of its ListLabelElement
// children. Choosing an item sends "itemselect" (wParam new index, lParam old index) and
// "itemactivate".
#include "toolkit/Container.h"
#include "toolkit/TextLayout.h"

namespace ui {

class ListLabelElement;

struct ComboItemLook {
  int font = -1;
  Color textColor = 0xFF000000;
  Color selectedTextColor = 0xFF000000;
  Color selectedBkColor = 0xFFC1E3FF;
  Color hotBkColor = 0xFFE9F5FF;
  Color hotTextColor = 0xFF000000;
  Color bkColor = 0xFFFFFFFF;
  Rect textPadding{4, 0, 4, 0};
  TextStyle::Align align = TextStyle::Align::Near;
};

class Combo : public Container {
public:
  std::string_view className() const override { return "ComboUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool addAt(Control* control, int index) override;

  int currentSel() const { return current_; }
  ListLabelElement* item(int index) const;
  // notify false selects without a notification. False for an index without an item.
  bool selectItem(int index, bool notify = true);
  // The user picked the item in the list (a click or Enter): "itemselect" when the selection
  // changes, then "itemactivate" (wParam the index).
  bool chooseItem(int index);
  Size dropBoxSize() const { return dropBox_; }
  const ComboItemLook& itemLook() const { return look_; }

  void setPos(const Rect& r) override;
  Control* findAt(Point p) override;
  bool activate() override;
  void paint(Canvas& canvas, const Rect& dirty) override;

protected:
  // The selection stays on its item; removing that item leaves nothing selected.
  void itemRemoved(int index) override;

private:
  int current_ = -1;
  Size dropBox_{0, 150};
  ComboItemLook look_;
  Rect textPadding_;
  std::string normal_, hot_, pushed_, disabled_;
};

}  // namespace ui
