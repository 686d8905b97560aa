/*
 * Opens one layout in a window, applies the scripted steps to it, then saves a PNG of what it
 * paints and closes. InitWindow applies the language file first, which may turn msgtext steps into
 * text steps. It then applies every step except click and rect, sets the height and starts two
 * timers. The click timer fires at half the delay and replays the click steps once the window is
 * on screen. The shot timer fires at the full delay, prints the rect lines, saves the picture and
 * closes with 0 or 1, which OnFinalMessage hands on as the message loop's exit code.
 */
#include "tools/layout_viewer/ViewerWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/WinText.h"
#include "toolkit/Combo.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/Option.h"
#include "toolkit/Progress.h"
#include "toolkit/TabLayout.h"
#include "toolkit/Toolkit.h"
#include "toolkit/win32/GdiplusHeaders.h"
#include "toolkit/win32/Win32Window.h"

namespace {

constexpr int kShotTimer = 1;
constexpr int kClickTimer = 2;  // clicks wait until the window is on the screen

// Looks through the installed GDI+ image encoders for the one whose MIME type is image/png; false
// when there are none or no PNG encoder among them.
bool pngEncoder(CLSID* clsid) {
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  if (!bytes) return false;
  // The encoder list comes as one block of bytes, with the ImageCodecInfo entries at its start and
  // the strings they point to after them, so the buffer is sized in bytes, not entries.
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, bytes, codecs);
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      *clsid = codecs[i].Clsid;
      return true;
    }
  return false;
}

}  // namespace

void ViewerWindow::InitWindow() {
  applyLanguage();
  for (const auto& step : options_.steps)
    if (step.op != "click" && step.op != "rect") apply(step);
  if (options_.height > 0) {
    ui::Rect b = bounds();
    setBounds({b.left, b.top, b.right, b.top + options_.height});
  }
  // Half the delay, at least 1 ms: with the default 700 the clicks run at 350 ms, before the 700
  // ms shot, so the picture shows their effect.
  SetTimer(kClickTimer, std::max(1, options_.delayMs / 2));
  SetTimer(kShotTimer, options_.delayMs);
}

// The install_page texts go to the controls of the same names, as the installer does.
void ViewerWindow::applyLanguage() {
  // With no language file the layout keeps its own texts, and msgtext steps stay as they are;
  // apply then leaves them without effect.
  if (options_.language.empty()) return;
  auto tree = ui::LayoutBuilder::buildTree(options_.language);
  if (!tree) {
    std::fprintf(stderr, "language file %s not found\n", options_.language.c_str());
    return;
  }
  // Arabic reads right to left: every text of the window starts at the right.
  ui::Toolkit::setRightToLeft(tree->findByName("arabic") != nullptr);
  // install_page must expose the Container interface; its items are matched to window controls by
  // name, and items without a match are ignored.
  auto* page = static_cast<ui::Container*>(tree->findByName("install_page") ?
      tree->findByName("install_page")->getInterface("Container") : nullptr);
  if (page)
    for (int i = 0; i < page->count(); ++i)
      if (ui::Control* target = FindControl(page->itemAt(i)->name())) target->setText(page->itemAt(i)->text());
  // msgtext steps read the message_page texts.
  ui::Control* messages = tree->findByName("message_page");
  for (auto& step : options_.steps) {
    if (step.op != "msgtext" || !messages) continue;
    ui::Control* label = messages->findByName(step.value);
    // The step is rewritten in place so that apply later handles it as an ordinary text step; a
    // name missing from message_page gives an empty text.
    step.op = "text";
    step.value = label ? label->text() : "";
  }
}

void ViewerWindow::apply(const Step& step) {
  // An unknown control name is reported on stderr and only this step is skipped; the remaining
  // steps still run.
  ui::Control* c = FindControl(step.name);
  if (!c) {
    std::fprintf(stderr, "no control named %s\n", step.name.c_str());
    return;
  }
  if (step.op == "tab") {
    // The value is the page index; atoi turns a non-number into 0, the first page.
    if (auto* tab = static_cast<ui::TabLayout*>(c->getInterface("TabLayout"))) tab->selectItem(std::atoi(step.value.c_str()));
  } else if (step.op == "show") {
    c->setVisible(true);
  } else if (step.op == "hide") {
    c->setVisible(false);
  } else if (step.op == "text") {
    c->setText(step.value);
  } else if (step.op == "format") {
    char buffer[512];
    // The control's current text serves as the format and the value is passed as a double, e.g. a
    // text of "%.0f%%" with value "42" gives "42%"; the result is cut at 511 characters.
    std::snprintf(buffer, sizeof buffer, c->text().c_str(), std::atof(step.value.c_str()));
    c->setText(buffer);
  } else if (step.op == "value") {
    if (auto* p = static_cast<ui::Progress*>(c->getInterface("Progress"))) p->setValue(std::atoi(step.value.c_str()));
  } else if (step.op == "click") {
    // As the mouse would: opens a combo's list, toggles an option, presses a button.
    paintManager().click(c);
  } else if (step.op == "select") {
    // Any value other than "false" selects an option; for a combo the value is the item index.
    if (auto* o = static_cast<ui::Option*>(c->getInterface("Option"))) o->selected(step.value != "false", false);
    else if (auto* combo = static_cast<ui::Combo*>(c->getInterface("Combo"))) combo->selectItem(std::atoi(step.value.c_str()), false);
  }
}

// Only the two timer messages are handled here; every other message leaves handled false and
// returns 0.
std::intptr_t ViewerWindow::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t, bool& handled) {
  handled = false;
  if (msg == ui::kMsgTimer && wParam == kClickTimer) {
    handled = true;
    // The timer is killed first so that the clicks run only once.
    KillTimer(kClickTimer);
    for (const auto& step : options_.steps)
      if (step.op == "click") apply(step);
    return 0;
  }
  if (msg != ui::kMsgTimer || wParam != kShotTimer) return 0;
  handled = true;
  KillTimer(kShotTimer);
  // The rects are printed before the shot, so they describe the same geometry the PNG shows.
  printRects();
  saved_ = savePng();
  // The exit code is 0 when the PNG was written, else 1; saved_ keeps the result for
  // OnFinalMessage.
  Close(saved_ ? 0 : 1);
  return 0;
}

// "rect NAME left top right bottom" in client pixels, for scripts that click the real window.
void ViewerWindow::printRects() {
  // The layout is brought up to date first, so the positions reflect every step applied so far.
  paintManager().updateLayout();
  for (const auto& step : options_.steps) {
    if (step.op != "rect") continue;
    ui::Control* c = FindControl(step.name);
    if (!c) continue;
    const ui::Rect r = c->pos();
    std::printf("rect %s %d %d %d %d\n", step.name.c_str(), r.left, r.top, r.right, r.bottom);
  }
  std::fflush(stdout);
}

void ViewerWindow::OnFinalMessage() { ui::Toolkit::host().quitMessageLoop(saved_ ? 0 : 1); }

// What the window paints, on a light backdrop so that transparent corners show.
bool ViewerWindow::savePng() {
  auto* native = static_cast<ui::Win32Window*>(nativeWindow());
  if (!native) return false;
  ui::Size size = native->physicalClientSize();
  if (size.cx <= 0 || size.cy <= 0) return false;
  Gdiplus::Bitmap window(size.cx, size.cy, PixelFormat32bppPARGB);
  native->render(window);
  const int margin = 12;
  // The shot is 12 pixels larger on each side: a 400 x 300 client area gives a 424 x 324 PNG, with
  // the window drawn at (12, 12).
  Gdiplus::Bitmap shot(size.cx + 2 * margin, size.cy + 2 * margin, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&shot);
    g.Clear(Gdiplus::Color(255, 0xE9, 0xE8, 0xEF));
    g.DrawImage(&window, margin, margin, size.cx, size.cy);
  }
  CLSID png;
  // Without a PNG encoder no file is written and the window closes with exit code 1.
  if (!pngEncoder(&png)) return false;
  std::wstring path = platform::win32::widen(options_.output);
  return shot.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}
