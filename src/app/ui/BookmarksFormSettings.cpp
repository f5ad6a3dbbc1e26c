// Settings between the store and the window: the fields are the window's
// own (TAppSettings); here they reach the widgets and come back from them.

#include "app/ui/BookmarksForm.h"

#include "app/core/AppSettings.h"
#include "base/ExternalBrowsers.h"
#include "app/ui/MessageBoxes.h"
#include "platform/SettingsStore.h"

void TBookmarksForm::LoadSettings() {
    AppSettings::LoadSettings(TSettingsStore::Instance(), *this);
    for (int layout = 0; layout < ViewLayoutCount; ++layout)
        LayoutBoundsKnown[size_t(layout)] = AppSettings::LayoutBoundsStored(TSettingsStore::Instance(), layout);
    CurrentFileName = LastOpenFileName;
    // The external browsers are program-wide: whoever opens an address
    // outside the program uses them.
    ::BrowserDDEList() = TAppSettings::BrowserDDEList;
    ExternalBrowserPaths() = TExternalBrowserPaths{IE_AppPath, Netscape_AppPath, Opera_AppPath};
    ApplyFrameSettings();
    ApplyURLListSettings();
    ApplySearchSettings();
}

TResult<> TBookmarksForm::WriteSettings() {
    CaptureFrameSettings();
    CaptureURLListSettings();
    CaptureSearchSettings();
    // An untitled tree shown in place of a file the start could not open
    // does not make the program forget that file.
    if (!(KeepLastOpenFileName && IsUntitled())) LastOpenFileName = CurrentFileName;
    return AppSettings::SaveSettings(TSettingsStore::Instance(), *this);
}

void TBookmarksForm::SaveSettings() {
    if (const TResult<> saved = WriteSettings(); !saved) ShowMessageBox(mkError, saved.Error(), QString());
}
