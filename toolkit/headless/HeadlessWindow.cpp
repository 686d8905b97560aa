/*
 * Keeps the state a native window would have in plain fields instead of making an OS window. The
 * constructor registers the window with the host for an id, and destroy gives the id back; the
 * destructor also calls destroy. Posting reaches the host only while the window is registered. An
 * edit box opened on the window gets its typed text committed when the window is destroyed.
 */
#include "toolkit/headless/HeadlessWindow.h"

#include "toolkit/Edit.h"
#include "toolkit/headless/HeadlessHost.h"

namespace ui {

HeadlessWindow::HeadlessWindow(HeadlessHost& host, WindowBase& window, NativeWindow* owner,
                               std::string className, std::string title, WindowStyle style,
                               const Rect& bounds)
    : host_(host), owner_(owner), className_(std::move(className)), title_(std::move(title)),
      style_(style), bounds_(bounds) {
  id_ = host_.registerWindow(&window);
}

HeadlessWindow::~HeadlessWindow() { destroy(); }

void HeadlessWindow::centre() {
  int w = bounds_.width(), h = bounds_.height();
  // Centres on kScreen. An 800 x 600 window gets x = (1920 - 800) / 2 = 560 and y = 240.
  int x = (kScreen.width() - w) / 2, y = (kScreen.height() - h) / 2;
  bounds_ = {x, y, x + w, y + h};
}

bool HeadlessWindow::post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // An id of 0 means never registered or already destroyed, so post returns false without reaching
  // the host.
  return id_ && host_.post(id_, msg, wParam, lParam);
}

void HeadlessWindow::openEditor(Edit& edit) {
  editor_ = &edit;
  typed_ = edit.text();
}

void HeadlessWindow::destroy() {
  if (!id_) return;
  if (Edit* edit = editor_) {
    // Cleared before committing, so a destroy reached again during commitText does not commit a
    // second time.
    editor_ = nullptr;
    edit->commitText(typed_);
  }
  host_.unregisterWindow(id_);
  id_ = 0;
  shown_ = false;
}

}  // namespace ui
