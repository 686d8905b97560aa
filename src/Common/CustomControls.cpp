/*
 * Registers one creator per custom tag. Each creator returns a new control for its own tag and
 * null for any other, so the toolkit can try the next creator.
 */
#include "src/Common/CustomControls.h"

#include "src/Common/CControlExUI.h"
#include "src/Common/COptionExUI.h"
#include "src/Common/CProgressExUI.h"
#include "toolkit/Toolkit.h"

void registerCustomControls() {
  ui::Toolkit::addControlCreator([](std::string_view tag) -> ui::Control* {
    return tag == "ProgressEx" ? new CProgressExUI : nullptr;
  });
  ui::Toolkit::addControlCreator([](std::string_view tag) -> ui::Control* {
    return tag == "OptionEx" ? new COptionExUI : nullptr;
  });
  ui::Toolkit::addControlCreator([](std::string_view tag) -> ui::Control* {
    return tag == "ControlEx" ? new CControlExUI : nullptr;
  });
}
