#pragma once
// Everything one window's control tree shares: the root, fonts, defaults, the window's own
// attributes, layout passes, painting, mouse input, control timers and notifications.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Canvas.h"
#include "toolkit/Control.h"
#include "toolkit/FontTable.h"
#include "toolkit/Host.h"
#include "toolkit/NotifyMsg.h"

namespace ui {

class Combo;
class Edit;
class Option;

// The attributes of a layout's Window element.
struct WindowAttributes {
  Size size;
  Rect sizeBox;
  Rect caption;
  bool showShadow = false;
  int shadowSize = 0;
  bool bkTrans = false;
  bool gdiplusText = false;
  int textRenderingHint = 0;
  Color linkColor = 0xFF0000FF;
  Color linkHoverColor = 0xFFD3215F;
  Size minInfo;
};

class PaintManager {
public:
  using Notifier = std::function<void(NotifyMsg&)>;

  PaintManager();
  ~PaintManager();
  PaintManager(const PaintManager&) = delete;
  PaintManager& operator=(const PaintManager&) = delete;

  void setRoot(std::unique_ptr<Control> root);
  Control* root() const { return root_.get(); }
  Control* findControl(std::string_view name) const;

  FontTable& fonts() { return fonts_; }
  static const FontTable& emptyFonts();
  std::map<std::string, std::string>& defaults() { return defaults_; }
  // The default attribute list for a tag: the window's, else the shared one.
  const std::string* defaultAttributes(std::string_view tag) const;
  WindowAttributes& window() { return window_; }
  Color linkColor() const { return window_.linkColor; }
  Color linkHoverColor() const { return window_.linkHoverColor; }

  TextMetrics& metrics();
  std::shared_ptr<Image> image(std::string_view path, std::optional<Color> mask);

  void setNativeWindow(NativeWindow* native) { native_ = native; }
  NativeWindow* nativeWindow() const { return native_; }
  void setNotifier(Notifier notifier) { notifier_ = std::move(notifier); }

  // Client area size; the layout fills it.
  void setClientSize(Size size);
  Size clientSize() const { return client_; }
  void needUpdate() { needUpdate_ = true; }
  bool updateNeeded() const { return needUpdate_; }
  // Lays the tree out when something changed since the last pass.
  void updateLayout();
  // Any thread: another thread's request is handed to the UI thread.
  void invalidate(const Rect& r);
  void paint(Canvas& canvas);

  // Controls belong to the UI thread: setTimer from another thread is refused; killTimer is
  // handed over.
  bool setTimer(Control* control, int id, int elapseMs);
  void killTimer(Control* control, int id);
  bool hasTimer(const Control* control, int id) const;
  void killTimers(Control* control);

  void sendNotify(Control* sender, std::string_view type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void selectInGroup(Option* selected, bool notify);

  // Mouse input in client coordinates.
  void mouseMove(Point p);
  void mouseDown(Point p);
  void mouseUp(Point p);
  void mouseLeave();
  bool mouseWheel(Point p, int delta);
  Control* hotControl() const { return hot_; }
  // A click on the control's centre, as the mouse would make it. False when it cannot be
  // clicked (hidden, disabled, covered).
  bool click(Control* control);

  // Keyboard: Tab moves the focus through the shown, enabled controls that take clicks (in
  // layout order, wrapping around); Enter or Space activates the focused one.
  Control* focusedControl() const { return focus_; }
  bool focusNext(bool backward = false);
  bool activateFocused();

  void openDropDown(Combo* combo);
  void openEditor(Edit* edit);
  // A control is being destroyed: forget every pointer to it.
  void controlGone(Control* control);

private:
  struct TimerKey {
    Control* control;
    int id;
    bool operator<(const TimerKey& o) const {
      return control != o.control ? control < o.control : id < o.id;
    }
  };
  void setHot(Control* c, Point p);
  void setFocus(Control* c, Point p);

  std::unique_ptr<Control> root_;
  FontTable fonts_;
  std::map<std::string, std::string> defaults_;
  WindowAttributes window_;
  NativeWindow* native_ = nullptr;
  Notifier notifier_;
  Size client_;
  bool needUpdate_ = true;
  std::map<TimerKey, Host::TimerId> timers_;
  Control* hot_ = nullptr;
  Control* pushed_ = nullptr;
  Control* focus_ = nullptr;
  bool tearingDown_ = false;
  // Cleared on the UI thread when the manager goes; requests from other threads check it there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
