#pragma once
// A note's document model shown in a QTextDocument, and the document read
// back into the model. The model stays the source of truth: every item keeps
// its record behind a key carried in the text formats, so that an item the
// editor only shows (a table, a control, a picture) goes back to the model
// exactly as it came, text items keep their style, tag and checkpoint, and a
// note shown and left unedited is never rebuilt at all.

#include "notes/core/RVData.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>
#include <memory>
#include <vector>

class QTextCursor;
class QTextDocument;

// Properties of the text formats that tie the shown text to the model.
enum TNoteFormatProperty {
    nfpStyleNo = QTextFormat::UserProperty + 1, // text style number (characters)
    nfpTag,                                     // the item's tag (characters, QByteArray)
    nfpItemKey,                                 // the item the characters came from
    nfpParaNo,                                  // paragraph style number (blocks)
    nfpMarkerKey,                               // the list marker item of the paragraph (blocks)
    nfpListNo,                                  // list style number (lists)
    nfpListLevel,                               // list level (lists)
    nfpFiller,                                  // an empty block Qt keeps around a table (blocks)
};
// The object that stands for a non-text item (picture, divider line, or a
// placeholder for what the editor cannot show).
constexpr int NoteObjectType = QTextFormat::UserObject + 1;

class TNoteTextCommitter;

class TNoteTextDocument : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit TNoteTextDocument(QTextDocument* document, QObject* parent = nullptr);

    // Every text style is shown at this size (0: the style's own size). The
    // styles themselves keep their sizes.
    int DisplayFontSize = 8;
    // The deepest list level shown; deeper levels are shown at this one.
    static constexpr int MaxListLevel = 8;

    // Replaces the shown document by the model (the undo history is
    // emptied and the document counts as unmodified).
    void Load(const TCustomRVData& model);
    // The model as loaded, or as last committed.
    const TCustomRVData& Model() const { return Current; }
    // The shown document read back into the model. Items keep everything
    // they were loaded with; new text takes the style of the text it was
    // typed into. Returns the new model, which becomes Model().
    const TCustomRVData& Commit();
    bool IsModified() const;

    // Shown position of an item and offset (offsets as in TRVSelection), and
    // back, by the last Load or Commit.
    int PositionOf(int itemNo, int offset) const;
    void ItemAt(int position, int& itemNo, int& offset) const;
    // The item a shown position belongs to (-1 when none).
    int ItemNoAt(int position) const;

    // The width a full-line item (a divider line) spans while the note is
    // shown unwrapped, when the document has no width of its own: the
    // width the editor shows. The document is laid out again when it
    // changes.
    void SetUnwrappedWidth(double width);

    // ---- what the editor adds
    QTextCharFormat TextFormat(int styleNo, const QByteArray& tag = {}, int itemKey = 0) const;
    // A new item shown as an object at the cursor (a picture, a divider
    // line); a full-line item gets a paragraph of its own.
    void InsertItem(QTextCursor& cursor, std::unique_ptr<TCustomRVItemInfo> item);
    // A document of another source (RTF brought in) put at the cursor, as
    // one undo step: its styles are found among the note's or added to them,
    // its first paragraph goes on in the cursor's paragraph. Defined in
    // NoteTextInsert.cpp.
    void InsertDocument(QTextCursor& cursor, const TCustomRVData& fragment);
    // The record behind an object or characters; null when none.
    const TCustomRVItemInfo* ItemOfKey(int key) const;

    // After the model's text styles changed (automatic links): shows every
    // text item's style again where it differs, in one undo step. The
    // model's text must be the shown text.
    void ApplyTextStyles(const TCustomRVData& model);
    // Styles added while the shown text was restyled in place (automatic
    // links of some paragraphs): the model knows them from now on. Styles
    // are only added, so every number in use keeps its meaning.
    void AdoptStyles(const TRVStyleSheet& styles) { Current.Styles = styles; }

    // QTextObjectInterface
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

    QTextDocument* Document() const { return Doc; }

private:
    friend class TNoteTextCommitter;
    struct TItemPlace {
        int Position = 0;
        int Length = 0; // shown characters
    };
    // Formats made once per showing: text formats by style and tag, block
    // formats by paragraph style.
    struct TSharedFormats {
        QHash<QPair<int, QByteArray>, QTextCharFormat> Text;
        QHash<int, QTextBlockFormat> Blocks;
    };
    int AddKey(std::shared_ptr<TCustomRVItemInfo> item);
    // Whether the shown item of the model must carry a key to its record to
    // be read back as it was.
    bool NeedsKey(const TCustomRVData& model, int itemNo) const;
    const QTextCharFormat& SharedFormat(TSharedFormats& formats, int styleNo, const QByteArray& tag) const;
    const QTextBlockFormat& SharedBlockFormat(TSharedFormats& formats, int paraNo) const;
    // Shows the model's items at the cursor (the note, or a table cell).
    void InsertItems(QTextCursor& cursor, const TCustomRVData& model, TSharedFormats& formats);
    // ---- tables (NoteTextTables.cpp)
    // Whether the item is a table shown as a table whose cells can be
    // edited; any other table is shown as one object.
    bool ShowsInline(const TCustomRVItemInfo& item) const;
    int TableShownLength(const TCustomRVItemInfo& item) const;
    void InsertTable(QTextCursor& cursor, const TCustomRVItemInfo& item, int key, TSharedFormats& formats);
    void MarkFiller(QTextCursor& cursor, const QTextCharFormat& charFormat) const;
    QTextBlockFormat BlockFormat(int paraNo, int markerKey) const;
    QTextCharFormat ObjectFormat(int key) const;
    QImage PictureOf(int key, const TCustomRVItemInfo& item);
    double AvailableWidth() const;
    // Places of every item of model as it is shown.
    std::vector<TItemPlace> PlacesOf(const TCustomRVData& model) const;
    // The characters the model takes where it is shown; places (when given)
    // receives where each item is.
    int ShownLengthOf(const TCustomRVData& model, std::vector<TItemPlace>* places) const;

    QTextDocument* Doc;
    TCustomRVData Current;
    std::vector<TItemPlace> Places;
    QHash<int, std::shared_ptr<TCustomRVItemInfo>> Items;
    QHash<int, QImage> Pictures;
    int NextKey = 1;
    double UnwrappedWidth = 0;
};

// The colour of a stored colour value ($00BBGGRR, or a system colour).
QColor NoteColor(qint32 value, const QColor& windowText = Qt::black);
