#pragma once
// A secondary window's stored placement applied to it and taken back from
// it (app/core/WindowPlacement.h holds the stored values).

#include "app/core/WindowPlacement.h"

class QWidget;

// Applies what was stored: maximised, or each stored bound (the window's own
// for the missing ones), at least minimumSize. True when maximised.
bool ApplyWindowPlacement(QWidget* window, const TWindowPlacement& placement);
// Writes the window's placement under subKeyName; false with the reason in
// error when the settings could not be written.
bool StoreWindowPlacement(const QWidget* window, const QString& subKeyName, TPlacementNames names,
                          QString* error = nullptr);
