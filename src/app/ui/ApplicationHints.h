#pragma once
// The program-wide tooltip switch ("Tooltips"): while it is off no window of
// the program shows a tooltip.

bool ApplicationShowHints();
void SetApplicationShowHints(bool show);
