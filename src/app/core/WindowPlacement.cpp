/*
 * Reads and writes a window's bounds and maximised state under its own settings subkey. Both
 * directions build their value names with PlacementName, so a window must pass the same
 * TPlacementNames to each or it will not find what it stored.
 */
#include "app/core/WindowPlacement.h"

#include "app/core/AppSettings.h"
#include "platform/SettingsStore.h"

namespace {

QString PlacementName(TPlacementNames names, const char* name) {
    const QString plain = QString::fromLatin1(name);
    return names == TPlacementNames::pnMainWindow ? QStringLiteral("MainWindow.") + plain : plain;
}

} // namespace

TWindowPlacement ReadWindowPlacement(const TSettingsStore& store, const QString& subKeyName,
                                     TPlacementNames names) {
    const QString key = AppSettings::SubKey(subKeyName);
    TWindowPlacement placement;
    // Values are handed on as stored, with no check that the bounds lie on a screen.
    placement.Maximized = store.ReadBool(key, PlacementName(names, "Maximized"));
    placement.Top = store.ReadInteger(key, PlacementName(names, "Top"));
    placement.Left = store.ReadInteger(key, PlacementName(names, "Left"));
    placement.Width = store.ReadInteger(key, PlacementName(names, "Width"));
    placement.Height = store.ReadInteger(key, PlacementName(names, "Height"));
    return placement;
}

bool WriteWindowPlacement(TSettingsStore& store, const QString& subKeyName, TPlacementNames names,
                          bool maximized, qint32 top, qint32 left, qint32 width, qint32 height,
                          QString* error) {
    const QString key = AppSettings::SubKey(subKeyName);
    if (!maximized) {
        store.WriteInteger(key, PlacementName(names, "Top"), top);
        store.WriteInteger(key, PlacementName(names, "Left"), left);
        store.WriteInteger(key, PlacementName(names, "Width"), width);
        store.WriteInteger(key, PlacementName(names, "Height"), height);
    }
    // Written in both cases, so a window closed at normal size clears an earlier "Maximized".
    store.WriteBool(key, PlacementName(names, "Maximized"), maximized);
    // The results of the single writes are not looked at; Flush alone decides between success and
    // failure.
    if (store.Flush()) return true;
    if (error) *error = QStringLiteral("The settings could not be saved: %1").arg(store.LastError());
    return false;
}
