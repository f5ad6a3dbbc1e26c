#pragma once
// Placement of a secondary window, kept in a subkey of the settings key of its
// own: a Boolean "Maximized" and the integers "Top", "Left", "Width" and
// "Height", in some windows all prefixed with "MainWindow.". Read when the
// window is created and written when it closes; the window itself applies
// what was read, so nothing here needs a widget.

#include <QString>
#include <QtGlobal>
#include <optional>

class TSettingsStore;

enum class TPlacementNames {
    pnPlain,     // "Maximized", "Top", ...
    pnMainWindow // "MainWindow.Maximized", "MainWindow.Top", ...
};

// What the subkey holds; a value that is missing (or of another type) is
// empty and leaves the window's own value as it is.
struct TWindowPlacement {
    std::optional<bool> Maximized;
    std::optional<qint32> Top;
    std::optional<qint32> Left;
    std::optional<qint32> Width;
    std::optional<qint32> Height;

    // A true "Maximized" maximises the window; otherwise each present
    // position value is applied.
    bool ShowMaximized() const { return Maximized.value_or(false); }
};

// subKeyName is the window's own subkey below the settings key, e.g.
// "ImageViewer".
TWindowPlacement ReadWindowPlacement(const TSettingsStore& store, const QString& subKeyName,
                                     TPlacementNames names = TPlacementNames::pnPlain);

// A maximised window stores only "Maximized" on, so the bounds it had before
// stay for when it opens normal again; otherwise "Maximized" off and the four
// bounds. Makes the writes durable; false, with the reason in error, when
// they could not be.
bool WriteWindowPlacement(TSettingsStore& store, const QString& subKeyName, TPlacementNames names,
                          bool maximized, qint32 top, qint32 left, qint32 width, qint32 height,
                          QString* error = nullptr);
