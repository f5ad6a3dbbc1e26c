#pragma once
// The items of a note's document: text, breaks (divider lines) and pictures,
// with the operations through which the RVF reader and writer handle every
// kind, and the registry that maps style numbers to item kinds.

#include "notes/core/RVFStream.h"
#include "notes/core/RVPicture.h"
#include "notes/core/RVStyles.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TCustomRVData;

// The options byte of an item; only these four bits are stored.
enum TRVItemOption : quint8 {
    rvioSameAsPrev = 1, // continues the paragraph of the previous item
    rvioPageBreakBefore = 2,
    rvioBR = 4,      // a new line inside the same paragraph
    rvioUnicode = 8, // the text is UTF-16
};
constexpr quint8 RVItemStoredOptionsMask = 0x0F;

bool RVItemIsSameAsPrev(quint8 options);
bool RVItemIsBR(quint8 options);
bool RVItemIsPageBreak(quint8 options);
bool RVItemIsParaStart(quint8 options);
// The options as written: with forceContinue, bit 0 set and bits 1 and 2 cleared.
quint8 RVItemOptionsForSave(quint8 options, bool forceContinue);

// A named position attached before an item.
struct TRVCPInfo {
    QByteArray Name;
    QByteArray Tag; // empty: no tag
    bool RaiseEvent = false;
    bool Persistent = false;
    bool operator==(const TRVCPInfo&) const = default;
};

// Extra properties of non-text items, stored as name=value lines.
enum TRVExtraItemProperty {
    rvepUnknown = 0,
    rvepVShift = 1,
    rvepVShiftAbs = 2,
    rvepImageWidth = 3,
    rvepImageHeight = 4,
    rvepTransparent = 5,
    rvepTransparentMode = 6,
    rvepTransparentColor = 7,
    rvepMinHeightOnPage = 8,
    rvepSpacing = 9,
    rvepResizable = 10,
    rvepDeleteProtect = 11,
};
QByteArray RVFExtraPropName(TRVExtraItemProperty id);
// The id of a name (exact, case-sensitive), rvepUnknown when not in the table.
TRVExtraItemProperty RVFExtraPropIdByName(const QByteArray& name);
// Writes the line name=value and CR LF.
void RVFWriteExtraProp(QByteArray& out, TRVExtraItemProperty id, int value);

// What a kind's read-line operation reports.
struct TRVFLineContext {
    int LineNo = 0;
    int LineCount = 0;
    int ReadMode = rvfrmText;
    TRVFLineSyntax* Syntax = nullptr; // a kind switches on the binary syntax here
    const TCustomRVData* Document = nullptr; // the document read into (its style tables)
    QString Error;                    // set when the line fails the reading
    QStringList Losses;               // what the line held that the item does not keep
};

class TCustomRVItemInfo {
public:
    explicit TCustomRVItemInfo(int styleNo) : StyleNo(styleNo) {}
    virtual ~TCustomRVItemInfo() = default;

    virtual std::unique_ptr<TCustomRVItemInfo> Clone() const = 0;
    // Equal in every stored field.
    virtual bool SameAs(const TCustomRVItemInfo& other) const;

    virtual bool IsText() const { return false; }
    // Occupies a whole line and never continues a paragraph.
    virtual bool IsFullLine() const { return false; }
    // An item that is not valid is dropped when it is added to a document.
    virtual bool IsValid() const { return true; }
    // What the reading reports as lost when it drops an item that is not valid.
    virtual QString DropReason() const;

    // The option bit rules: continuing the paragraph clears the page-break and
    // line-break bits; a page break clears continuing and line break; a line
    // break clears continuing and is refused for full-line items.
    bool SameAsPrev() const { return RVItemIsSameAsPrev(ItemOptions); }
    bool IsBR() const { return RVItemIsBR(ItemOptions); }
    bool PageBreakBefore() const { return RVItemIsPageBreak(ItemOptions); }
    bool IsParaStart() const { return RVItemIsParaStart(ItemOptions); }
    void SetSameAsPrev(bool value);
    void SetBR(bool value);
    void SetPageBreakBefore(bool value);
    // Takes stored options and applies the rules above to them.
    void SetStoredOptions(quint8 options);

    // ---- RVF operations of the kind
    // Writes the item's record.
    virtual void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                         bool forceContinue) const;
    // Reads the kind's fields at the end of the header line.
    virtual bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error);
    // Whether the kind takes its record's data lines (else they are passed over).
    virtual bool ReadsRVFLines() const { return true; }
    // Takes one data line; false fails the reading.
    virtual bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context);
    virtual QByteArray GetRVFHeaderTail() const { return {}; }
    virtual int GetRVFExtraPropCount() const { return 0; }
    virtual void SaveRVFExtraProps(QByteArray& out) const;
    virtual bool SetExtraIntProperty(TRVExtraItemProperty id, int value);
    virtual bool GetExtraIntProperty(TRVExtraItemProperty id, int& value) const;
    // Returns whether the property was kept.
    virtual bool SetExtraStrProperty(const QByteArray& name, const QByteArray& value);
    // Takes a name=value line; returns whether it was kept.
    bool ReadRVFExtraProp(const QByteArray& line);

    int StyleNo;
    int ParaNo = 0;
    quint8 ItemOptions = 0;
    QByteArray Tag; // empty: no tag
    std::optional<TRVCPInfo> Checkpoint;
    // A text item's text as stored (single-byte code-page bytes, or UTF-16LE
    // bytes when rvioUnicode is set); the name of any other item.
    QByteArray ItemText;

protected:
    TCustomRVItemInfo(const TCustomRVItemInfo&) = default;
    TCustomRVItemInfo& operator=(const TCustomRVItemInfo&) = default;
};

class TRVTextItemInfo : public TCustomRVItemInfo {
public:
    explicit TRVTextItemInfo(int styleNo = 0) : TCustomRVItemInfo(styleNo) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool IsText() const override { return true; }

    bool IsUnicode() const { return ItemOptions & rvioUnicode; }
    // The text as characters: code-page bytes are Windows-1252.
    QString Text() const;
    // Number of characters: bytes, or UTF-16 units.
    int Length() const;
    // Stores the text in the given form. Characters that would end the line
    // that holds it (CR, LF, zero; U+2029 in UTF-16) become spaces: an item
    // is one line of text. Returns false when single-byte storage cannot hold
    // the text (nothing is changed then).
    bool SetText(const QString& text, bool unicode);
    void SetRawText(const QByteArray& bytes, bool unicode);
};

class TRVNonTextItemInfo : public TCustomRVItemInfo {
public:
    using TCustomRVItemInfo::TCustomRVItemInfo;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    int GetRVFExtraPropCount() const override;
    void SaveRVFExtraProps(QByteArray& out) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty id, int value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty id, int& value) const override;

    // The name of the item; line breaks become spaces.
    void SetName(const QByteArray& name);

    bool DeleteProtect = false; // the user cannot delete the item
};

class TRVFullLineItemInfo : public TRVNonTextItemInfo {
public:
    using TRVNonTextItemInfo::TRVNonTextItemInfo;
    bool IsFullLine() const override { return true; }
};

// A horizontal rule.
class TRVBreakItemInfo : public TRVFullLineItemInfo {
public:
    TRVBreakItemInfo() : TRVFullLineItemInfo(rvsBreak) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    QByteArray GetRVFHeaderTail() const override;

    TColor Color = clNone; // clNone: the default colour
    quint8 Style = 0;      // 0: a plain line
    quint8 Width = 1;      // line thickness
};

class TRVRectItemInfo : public TRVNonTextItemInfo {
public:
    using TRVNonTextItemInfo::TRVNonTextItemInfo;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    QByteArray GetRVFHeaderTail() const override;
    int GetRVFExtraPropCount() const override;
    void SaveRVFExtraProps(QByteArray& out) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty id, int value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty id, int& value) const override;

    int VAlign = 0; // 0 on the baseline, 1 centred on the line; other values kept
    int VShift = 0;
    bool VShiftAbs = false; // else percent
    int Spacing = 1;        // never below 0
    int MinHeightOnPage = 0;
};

class TRVGraphicItemInfo : public TRVRectItemInfo {
public:
    TRVGraphicItemInfo() : TRVRectItemInfo(rvsPicture) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    // A picture item without a picture (one stored without its body) is dropped.
    bool IsValid() const override { return Picture && !Picture->Kind.isEmpty(); }
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context) override;
    int GetRVFExtraPropCount() const override;
    void SaveRVFExtraProps(QByteArray& out) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty id, int value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty id, int& value) const override;

    std::optional<TRVPicture> Picture;
    int ImageWidth = 0;  // display width, 0: the picture's own
    int ImageHeight = 0; // display height, 0: the picture's own
};

// ---- the registry of item kinds

using TRVItemFactory = std::function<std::unique_ptr<TCustomRVItemInfo>()>;

struct TRichViewItemTypeInfo {
    int StyleNo;
    QByteArray KindName;
    TRVItemFactory Create;
};

// Registers a kind for a style number below -9. Registering the same kind
// again is accepted; a number at or above -9, or one taken by another kind, is
// refused with the error "Can't register RichView item type - this StyleNo is
// already registered".
bool RegisterRichViewItemClass(int styleNo, const QByteArray& kindName, TRVItemFactory create,
                               QString* error = nullptr);
// A new item of the kind registered for the style number, or none.
std::unique_ptr<TCustomRVItemInfo> CreateRVItemByStyleNo(int styleNo);
void EnsureItemTypeRegistry();
// Forgets every registered kind but the built-in ones.
void FreeItemTypeRegistry();
