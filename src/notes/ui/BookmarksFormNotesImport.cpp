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

TBookmarksForm::TNotePictures TBookmarksForm::FetchNotePictures(const QStringList& locations) {
    TNotePictures pictures;
    QStringList web;
    for (const QString& location : locations) {
        if (IsWebPictureLocation(location))
            web << location;
        else
            pictures.insert(location, {std::nullopt, QStringLiteral("only http and https addresses are fetched")});
    }
    if (web.isEmpty()) return pictures;
    THttpFetchLimits limits;
    limits.TimeLimitMs = NotePicturesLimitMs;
    // One wait for all of them: a dead address costs the bound once, not
    // once per picture.
    const QHash<QString, THttpFetchResult> fetched = HttpGetAllToBytes(web, limits);
    for (auto it = fetched.cbegin(); it != fetched.cend(); ++it) {
        const int status = it->Status;
        if (status == 0) {
            pictures.insert(it.key(), {std::nullopt, QStringLiteral("no answer came (no connection, no reply in time, "
                                                                    "or more than 64 MiB)")});
            continue;
        }
        if (status != 200) {
            pictures.insert(it.key(), {std::nullopt, QStringLiteral("the server answered %1 %2")
                                                         .arg(status)
                                                         .arg(HttpStatusText(status))});
            continue;
        }
        std::optional<TRVPicture> picture = TRVPicture::FromFileBytes(it->Body);
        pictures.insert(it.key(), {picture, picture ? QString()
                                                    : QStringLiteral("what came is not a picture Orvelle can read")});
    }
    return pictures;
}

std::optional<TRVPicture> TBookmarksForm::rveImportPicture(const QString& location, QString* why) {
    const auto found = FetchNotePictures({location}).value(location);
    if (!found.first && why) *why = found.second;
    return found.first;
}

TRTFImportPicture TBookmarksForm::NotePicturesOfRTF(const QByteArray& rtf, QStringList* missing) {
    // A first reading only names the pictures; they are fetched together,
    // and the real reading takes them from what came.
    QStringList locations;
    TCustomRVData scratch;
    ResetNotesStyles(scratch.Styles);
    ReadRTF(rtf, scratch, nullptr, [&locations](const QString& location) -> std::optional<TRVPicture> {
        locations << location;
        return std::nullopt;
    });
    auto pictures = std::make_shared<TNotePictures>(FetchNotePictures(locations));
    return [pictures, missing](const QString& location) -> std::optional<TRVPicture> {
        const auto found = pictures->value(location);
        if (!found.first && missing) missing->append(QStringLiteral("%1 (%2)").arg(location, found.second));
        return found.first;
    };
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
    TNode* note = ShownNote;
    ReadRTF(rtf, fragment, &report, NotePicturesOfRTF(rtf, &missing));
    // The note may have been left while the pictures were on their way.
    if (!NoteOpen || ShownNote != note || rve->isReadOnly()) return false;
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
    TNode* note = ShownNote;
    const TNotePictures pictures = FetchNotePictures(locations);
    // The note may have been left while the pictures were on their way.
    if (!NoteOpen || ShownNote != note || rve->isReadOnly()) return;
    for (const QString& location : locations) {
        const auto& [picture, why] = *pictures.constFind(location);
        if (!picture) {
            failures << QStringLiteral("%1: %2").arg(location, why);
            continue;
        }
        auto item = std::make_unique<TRVGraphicItemInfo>();
        item->Picture = *picture;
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
