// The details pane under the URL list: one bookmark's fields as a small
// page, its links opened through OpenURL, and the pane's menu.

#include "app/ui/BookmarksForm.h"

#include "organizer/core/URLDetailsHtml.h"
#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"
#include "organizer/ui/DetailsBrowser.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QUrl>

void TBookmarksForm::ShowURLDetails(TNode* row) {
    row = URLListRows::BookmarkRow(vdt, row);
    const TURLData* record = vdt.GetNodeData(row);
    if (!record) {
        ClearURLDetails();
        return;
    }
    QImage thumbnail;
    if (DetailsShowThumbnail && URLList::IsJpegPicture(record->Thumbnail))
        thumbnail = URLThumbnails.Picture(row, record->Thumbnail);
    URLDetails::TOptions options;
    options.ShowSiteURL = DetailsShowSiteURL;
    options.ShowSiteTitle = DetailsShowSiteTitle;
    options.ShowContactEMail = DetailsShowContactEMail;
    options.ShowContactName = DetailsShowContactName;
    options.ShowUserName = DetailsShowUserName;
    options.ShowPassword = DetailsShowPassword;
    options.ShowPasswordReference = DetailsShowPasswordReference;
    options.ShowDateSubmitted = DetailsShowDateSubmitted;
    options.ShowDateLastVisit = DetailsShowDateLastVisit;
    options.ShowDescription = DetailsShowDescription;
    // A picture that does not decode is left out, with its frame.
    options.ShowThumbnail = !thumbnail.isNull();
    options.WantHiddenPasswords = WantHiddenPasswords;
    options.CurrentViewIndex = CurrentViewIndex;

    // A clicked link opens the field it shows, as typed, not the address as
    // the view reads it back.
    DetailLinkTargets.clear();
    const QString email = AnsiCodec::ToUnicode(record->EMail);
    for (const QString& target :
         {AnsiCodec::ToUnicode(record->SiteURL), AnsiCodec::ToUnicode(record->SiteTitle),
          email.trimmed().isEmpty() ? QString() : QStringLiteral("mailto:") + email})
        if (URLDetails::IsLinkableAddress(target)) DetailLinkTargets.insert(QUrl(target).toString(), target);
    rv->ShowPage(URLDetails::BuildHtml(*record, options), thumbnail);
}

void TBookmarksForm::ClearURLDetails() {
    DetailLinkTargets.clear();
    rv->ClearPage();
}

void TBookmarksForm::rvJump(const QUrl& target) {
    const QString address = DetailLinkTargets.value(target.toString(), target.toString());
    if (URLDetails::IsLinkableAddress(address)) OpenURL(address);
}

// One of the eleven rows of the details pane's menu.
void TBookmarksForm::TBItem315Click() {
    DetailsShowSiteURL = Command(QStringLiteral("TBItem315"))->isChecked();
    DetailsShowContactName = Command(QStringLiteral("TBItem316"))->isChecked();
    DetailsShowSiteTitle = Command(QStringLiteral("TBItem317"))->isChecked();
    DetailsShowContactEMail = Command(QStringLiteral("TBItem318"))->isChecked();
    DetailsShowUserName = Command(QStringLiteral("TBItem321"))->isChecked();
    DetailsShowPassword = Command(QStringLiteral("TBItem322"))->isChecked();
    DetailsShowPasswordReference = Command(QStringLiteral("TBItem323"))->isChecked();
    DetailsShowDateSubmitted = Command(QStringLiteral("TBItem324"))->isChecked();
    DetailsShowDateLastVisit = Command(QStringLiteral("TBItem325"))->isChecked();
    DetailsShowDescription = Command(QStringLiteral("TBItem326"))->isChecked();
    DetailsShowThumbnail = Command(QStringLiteral("TBItem327"))->isChecked();
    ShowURLDetails(vdt.FocusedNode());
}

// "Select All" of the details pane
void TBookmarksForm::TBItem311Click() {
    rv->selectAll();
}
