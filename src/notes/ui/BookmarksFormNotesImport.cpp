// What other programs hand the open note: RTF pasted or dropped, a web
// page's pictures by their addresses (fetched here), and the caret put at a
// point of the editor.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "base/TextFunctions.h"
#include "browser/core/HttpFetch.h"
#include "notes/core/NoteImport.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/ui/NotesEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// RTF in the data, by the names programs give it.
QByteArray RTFOf(const QMimeData& data) {
    for (const char* format : {"text/rtf", "application/rtf", "text/richtext"}) {
        const QByteArray bytes = data.data(QString::fromLatin1(format));
        if (LooksLikeRTF(bytes)) return bytes;
    }
    return {};
}

} // namespace

std::optional<TRVPicture> TBookmarksForm::rveImportPicture(const QString& location, QString* why) {
    const auto fail = [why](const QString& reason) -> std::optional<TRVPicture> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!IsWebPictureLocation(location)) return fail(QStringLiteral("only http and https addresses are fetched"));
    QByteArray bytes;
    const int status = HttpGetToBytes(bytes, location.trimmed(), false);
    if (status == 0)
        return fail(QStringLiteral("no answer came (no connection, no reply in time, or more than 64 MiB)"));
    if (status != 200) return fail(QStringLiteral("the server answered %1 %2").arg(status).arg(HttpStatusText(status)));
    std::optional<TRVPicture> picture = TRVPicture::FromFileBytes(bytes);
    if (!picture) return fail(QStringLiteral("what came is not a picture Orvelle can read"));
    return picture;
}

bool TBookmarksForm::ImportNoteDocument(const QMimeData* data, bool later) {
    if (!data || !NoteOpen || rve->isReadOnly()) return false;
    const QByteArray rtf = RTFOf(*data);
    QStringList locations;
    if (rtf.isEmpty()) {
        if (!data->hasHtml()) return false;
        locations = PictureLocationsOfHtml(data->html());
        if (locations.isEmpty()) return false;
    }
    const QString text = data->hasText() ? data->text() : QString();
    const auto import = [this, rtf, locations, text] {
        if (!rtf.isEmpty())
            ImportNoteRTF(rtf, text);
        else
            ImportNotePictures(locations);
    };
    if (!later) {
        import();
        return true;
    }
    // A drop returns first: fetching waits on the network.
    TNode* note = ShownNote;
    const QTextCursor at = rve->textCursor();
    QTimer::singleShot(0, this, [this, note, at, import] {
        if (!NoteOpen || ShownNote != note || rve->isReadOnly()) return;
        rve->setTextCursor(at);
        import();
    });
    return true;
}

bool TBookmarksForm::ImportNoteRTF(const QByteArray& rtf, const QString& plainText) {
    if (!NoteOpen || rve->isReadOnly()) return false;
    TNoteTextDocument* shown = rve->Shown();
    TCustomRVData fragment;
    // The note's own styles first: text formatted as the note's is not
    // given styles of its own.
    fragment.Styles = shown->Model().Styles;
    TRTFReadReport report;
    QStringList missing;
    ReadRTF(rtf, fragment, &report, [this, &missing](const QString& location) {
        QString why;
        std::optional<TRVPicture> picture = rveImportPicture(location, &why);
        if (!picture) missing << QStringLiteral("%1 (%2)").arg(location, why);
        return picture;
    });
    if (!report.Success) {
        if (!plainText.isEmpty()) rve->textCursor().insertText(plainText);
        ShowMessageBox(mkWarning,
                       QStringLiteral("The rich text could not be read: %1\n\n%2")
                           .arg(report.Error, plainText.isEmpty()
                                                  ? QStringLiteral("Nothing was put into the note.")
                                                  : QStringLiteral("Its plain text was put into the note instead.")),
                       QString());
        return false;
    }
    QTextCursor cursor = rve->textCursor();
    shown->InsertDocument(cursor, fragment);
    rve->setTextCursor(cursor);
    if (!report.Complete) {
        QString text = QStringLiteral("Not everything of the rich text could be put into the note. Left out: %1.")
                           .arg(report.Losses.join(QStringLiteral("; ")));
        if (!missing.isEmpty())
            text += QStringLiteral("\n\nPictures that could not be fetched:\n%1").arg(missing.join(u'\n'));
        ShowMessageBox(mkInformation, text, QString());
    }
    return true;
}

void TBookmarksForm::ImportNotePictures(const QStringList& locations) {
    if (!NoteOpen || rve->isReadOnly()) return;
    QStringList failures;
    for (const QString& location : locations) {
        QString why;
        std::optional<TRVPicture> picture = rveImportPicture(location, &why);
        // The note may have been left while the picture was on its way.
        if (!NoteOpen || rve->isReadOnly()) return;
        if (!picture) {
            failures << QStringLiteral("%1: %2").arg(location, why);
            continue;
        }
        auto item = std::make_unique<TRVGraphicItemInfo>();
        item->Picture = std::move(*picture);
        QTextCursor cursor = rve->textCursor();
        rve->Shown()->InsertItem(cursor, std::move(item));
        rve->setTextCursor(cursor);
    }
    if (!failures.isEmpty())
        ShowMessageBox(mkWarning,
                       QStringLiteral("The picture could not be put into the note:\n%1").arg(failures.join(u'\n')),
                       QString());
}

void TBookmarksForm::rveDrop(const QMimeData* data) {
    if (!NoteOpen || !data) return;
    if (ImportNoteDocument(data, true)) return;
    // A picture before the text that names it.
    if (data->hasImage()) {
        QMimeData picture;
        picture.setImageData(data->imageData());
        rvePaste(&picture);
        return;
    }
    rvePaste(data);
}

// ---------------------------------------------------------------- the caret

namespace {

// The caret at a point of the editor's client area (its viewport): the
// scroll offsets make it a point of the document.
void PlaceCaretAt(TNotesEditor* editor, const QPoint& client) {
    const QPointF point(client.x() + editor->horizontalScrollBar()->value(),
                        client.y() + editor->verticalScrollBar()->value());
    const int position = editor->document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (position < 0) return;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
}

} // namespace

void TBookmarksForm::RestoreNotesCaret(const QPoint& screenPoint) {
    PlaceCaretAt(rve, rve->viewport()->mapFromGlobal(screenPoint));
}

void TBookmarksForm::SetNotesCaretAt(const QPoint& clientPoint) {
    if (rve->isEnabled() && rve->isVisible() && rve->focusPolicy() != Qt::NoFocus) rve->setFocus();
    PlaceCaretAt(rve, clientPoint);
}

void TBookmarksForm::WMSetNotesCaret(int x, int y) {
    SetNotesCaretAt(QPoint(x, y));
}
