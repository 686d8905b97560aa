/*
 * A NativeWindow for the headless backend that records each call in fields instead of acting on a
 * real window: visibility, minimized and enabled state, icon, invalidation count, and the opened
 * drop-down and editor. Tests read these through the accessors. A test can type into an open
 * editor with typeInEditor, and the text reaches the Edit only when destroy runs. handle() exposes
 * the host-assigned id, which is null once the window is destroyed.
 */
#pragma once
// A window record of the headless backend.
#include <string>

#include "toolkit/Host.h"

namespace ui {

class HeadlessHost;

class HeadlessWindow : public NativeWindow {
public:
  HeadlessWindow(HeadlessHost& host, WindowBase& window, NativeWindow* owner, std::string className,
                 std::string title, WindowStyle style, const Rect& bounds);
  ~HeadlessWindow() override;

  // The handle is the host id turned into a pointer value, so it is null after destroy.
  void* handle() const override { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id_)); }
  Rect bounds() const override { return bounds_; }
  void setBounds(const Rect& r) override { bounds_ = r; }
  // Showing or hiding always clears minimized, the way restoring a window would.
  void show(bool show, bool) override { shown_ = show; minimized_ = false; }
  bool isShown() const override { return shown_; }
  void centre() override;
  void minimize() override { minimized_ = true; }
  void enable(bool enable) override { enabled_ = enable; }
  bool isEnabled() const override { return enabled_; }
  void setIcon(int resourceId) override { icon_ = resourceId; }
  // Only counts the calls; the rectangle is ignored.
  void invalidate(const Rect&) override { ++invalidations_; }
  bool post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  void destroy() override;
  void openDropDown(Combo& combo) override { dropDown_ = &combo; }
  void openEditor(Edit& edit) override;

  const std::string& className() const { return className_; }
  const std::string& title() const { return title_; }
  WindowStyle style() const { return style_; }
  NativeWindow* owner() const { return owner_; }
  bool isMinimized() const { return minimized_; }
  int icon() const { return icon_; }
  Combo* openedDropDown() const { return dropDown_; }
  Edit* openedEditor() const { return editor_; }
  // What the user typed into the open edit box; like a native one, it commits the text when
  // its window goes.
  void typeInEditor(std::string text) { typed_ = std::move(text); }
  // The screen the headless backend pretends to have.
  static constexpr Rect kScreen{0, 0, 1920, 1080};

private:
  HeadlessHost& host_;
  // 0 means not registered with the host; post and destroy do nothing then.
  int id_ = 0;
  // Not owned; it is only stored and handed back by owner().
  NativeWindow* owner_;
  std::string className_;
  std::string title_;
  WindowStyle style_;
  Rect bounds_;
  bool shown_ = false;
  bool minimized_ = false;
  bool enabled_ = true;
  int icon_ = 0;
  int invalidations_ = 0;
  // Non-owning; it is set by openDropDown and never cleared here.
  Combo* dropDown_ = nullptr;
  Edit* editor_ = nullptr;
  // Starts as the edit's text when the editor opens, and is replaced by typeInEditor.
  std::string typed_;
};

}  // namespace ui
