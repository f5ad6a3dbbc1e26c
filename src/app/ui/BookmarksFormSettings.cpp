// Settings between the store and the window: the fields are the window's
// own (TAppSettings); here they reach the widgets and come back from them.

#include "app/ui/BookmarksForm.h"

#include "app/core/AppSettings.h"
#include "base/ExternalBrowsers.h"
#include "app/ui/MessageBoxes.h"
#include "platform/SettingsStore.h"

void TBookmarksForm::LoadSettings() {
    AppSettings::LoadSettings(TSettingsStore::Instance(), *this);
    CurrentFileName = LastOpenFileName;
    // The external browsers are program-wide: whoever opens an address
    // outside the program uses them.
    ::BrowserDDEList() = TAppSettings::BrowserDDEList;
    ExternalBrowserPaths() = TExternalBrowserPaths{IE_AppPath, Netscape_AppPath, Opera_AppPath};
    ApplyFrameSettings();
    ApplyURLListSettings();
    ApplySearchSettings();
}

void TBookmarksForm::SaveSettings() {
    CaptureFrameSettings();
    CaptureURLListSettings();
    CaptureSearchSettings();
    LastOpenFileName = CurrentFileName;
    QString error;
    if (!AppSettings::SaveSettings(TSettingsStore::Instance(), *this, &error))
        ShowMessageBox(mkError, QStringLiteral("The settings could not be saved.\n\n") + error, QString());
}
