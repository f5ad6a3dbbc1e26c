#pragma once
// A secondary window's stored placement applied to it and taken back from
// it (app/core/WindowPlacement.h holds the stored values).
#include "app/core/WindowPlacement.h"

class QWidget;

// Applies what was stored: maximised, or each stored bound, kept inside the
// screen's available area and at least the window's minimum size. Nothing
// stored leaves the window where it is; a size without a place only resizes
// it. True when the window was maximised.
bool ApplyWindowPlacement(QWidget* window, const TWindowPlacement& placement);
// The same, read from the settings under subKeyName.
bool ApplyWindowPlacement(QWidget* window, const QString& subKeyName,
                          TPlacementNames names = TPlacementNames::pnPlain);
// Writes the window's placement under subKeyName; false with the reason in
// error when the settings could not be written.
bool StoreWindowPlacement(const QWidget* window, const QString& subKeyName,
                          TPlacementNames names = TPlacementNames::pnPlain, QString* error = nullptr);
