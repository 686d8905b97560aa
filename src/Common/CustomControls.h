#pragma once
// Makes the layouts' custom tags (ProgressEx, OptionEx, ControlEx) known to the toolkit.
void registerCustomControls();
