#pragma once
// A secondary window's stored placement applied to it and taken from it.

#include "app/core/WindowPlacement.h"

class QWidget;

// Maximises the window when it closed so, otherwise applies each stored
// bound; then keeps it inside the screen's available area.
void ApplyWindowPlacement(QWidget* window, const QString& subKeyName,
                          TPlacementNames names = TPlacementNames::pnPlain);
// Writes the window's placement; false, with the reason, when the store failed.
bool StoreWindowPlacement(QWidget* window, const QString& subKeyName,
                          TPlacementNames names = TPlacementNames::pnPlain, QString* error = nullptr);
