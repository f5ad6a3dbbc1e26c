/*
 * Constructs the focusable button by passing true to the shared base.
 */
#include "MFButton.h"

TMFButton::TMFButton(QWidget* parent) : TCustomMMButton(true, parent) {}
