// A document from another source put into the shown note at a cursor.

#include "notes/core/NoteTextDocument.h"

#include <QTextCursor>
#include <QTextDocument>

void TNoteTextDocument::InsertDocument(QTextCursor& cursor, const TCustomRVData& fragment) {
    QList<int> textStyles;
    for (const TFontInfo& style : fragment.Styles.TextStyles)
        textStyles << Current.Styles.FindOrAddTextStyle(style);
    QList<int> paraStyles;
    for (const TParaInfo& para : fragment.Styles.ParaStyles) {
        int found = int(Current.Styles.ParaStyles.indexOf(para));
        if (found < 0) {
            Current.Styles.ParaStyles.append(para);
            found = int(Current.Styles.ParaStyles.size()) - 1;
        }
        paraStyles << found;
    }

    cursor.beginEditBlock();
    bool previousFullLine = false;
    for (int i = 0; i < fragment.ItemCount(); ++i) {
        const TCustomRVItemInfo& source = fragment.Item(i);
        // List markers belong to lists of the other document.
        if (source.StyleNo == rvsListMarker) continue;
        std::unique_ptr<TCustomRVItemInfo> item = source.Clone();
        item->ParaNo = paraStyles.value(source.ParaNo, 0);
        item->Checkpoint.reset();
        if (item->IsText()) item->StyleNo = textStyles.value(source.StyleNo, 0);
        const QTextCharFormat format = TextFormat(item->IsText() ? item->StyleNo : 0, item->Tag);
        // The first paragraph goes on in the cursor's own, which keeps its
        // format. A divider line makes its own paragraph and leaves the
        // cursor at the start of the next one.
        const bool fullLine = item->IsFullLine();
        if (i > 0 && source.IsParaStart() && !fullLine && !previousFullLine)
            cursor.insertBlock(BlockFormat(item->ParaNo, 0), format);
        else if (previousFullLine)
            cursor.setBlockFormat(BlockFormat(item->ParaNo, 0));
        previousFullLine = fullLine;
        if (source.IsBR() && !fullLine) cursor.insertText(QString(QChar::LineSeparator), format);
        if (item->IsText()) {
            const QString text = static_cast<const TRVTextItemInfo&>(*item).Text();
            if (text.isEmpty()) continue;
            const QByteArray tag = item->Tag;
            const int styleNo = item->StyleNo;
            const int key = AddKey(std::shared_ptr<TCustomRVItemInfo>(std::move(item)));
            cursor.insertText(text, TextFormat(styleNo, tag, key));
        } else {
            InsertItem(cursor, std::move(item));
        }
    }
    cursor.endEditBlock();
}
