#pragma once
// Item kinds that notes never make themselves but receive in pasted RVF or
// in documents written by other programs: pictures that act as links,
// bullets and hotspots from image lists, list markers, embedded controls and
// tables. Each reads and writes its record so that what was read is written
// back unchanged; the ones this program cannot show or make keep what they
// were read with.

#include "notes/core/RVItems.h"

#include <QByteArray>
#include <QList>
#include <memory>

// A picture that acts as a link: stored exactly as a picture.
class TRVHotGraphicItemInfo : public TRVGraphicItemInfo {
public:
    TRVHotGraphicItemInfo() { StyleNo = rvsHotPicture; }
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
};

// A picture from an image list, named by the list's tag and the index in it.
// Notes have no image lists: a bullet read from a document is not valid and
// is dropped when added.
class TRVBulletItemInfo : public TRVRectItemInfo {
public:
    TRVBulletItemInfo() : TRVRectItemInfo(rvsBullet) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    bool IsValid() const override { return HasImageList; }
    QString DropReason() const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context) override;
    QByteArray GetRVFHeaderTail() const override;

    int ImageListTag = 0;
    int ImageIndex = 0;
    // Whether the application supplied the image list named by the tag; the
    // notes editor supplies none.
    bool HasImageList = false;
};

// A bullet with a second picture, shown under the mouse.
class TRVHotspotItemInfo : public TRVBulletItemInfo {
public:
    TRVHotspotItemInfo() { StyleNo = rvsHotspot; }
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    QByteArray GetRVFHeaderTail() const override;

    int HotImageIndex = 0;
};

// The number or bullet that begins a paragraph of a list.
class TRVMarkerItemInfo : public TRVRectItemInfo {
public:
    TRVMarkerItemInfo() : TRVRectItemInfo(rvsListMarker) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    QByteArray GetRVFHeaderTail() const override;

    int ListNo = 0; // entry of the list style table; -1 none
    int Level = 0;
    int StartFrom = 0;
    bool Reset = false;
};

// An embedded control: its class name and the control as the platform's
// component stream wrote it. Only classes registered with
// RegisterRVControlClass can be made; a record of any other class fails the
// reading, as an unknown control would be lost.
class TRVControlItemInfo : public TRVRectItemInfo {
public:
    TRVControlItemInfo() : TRVRectItemInfo(rvsControl) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    // A control stored without its body would be supplied by the
    // application; notes supply none, so such an item is dropped.
    bool IsValid() const override { return !ControlClass.isEmpty(); }
    QString DropReason() const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context) override;
    int GetRVFExtraPropCount() const override;
    void SaveRVFExtraProps(QByteArray& out) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty id, int value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty id, int& value) const override;

    QByteArray ControlClass;
    QByteArray ControlData; // the component stream, kept as read
    bool Resizable = false;
};

// Control classes that documents may embed (none unless registered).
void RegisterRVControlClass(const QByteArray& className);
bool IsRVControlClassRegistered(const QByteArray& className);
void UnregisterRVControlClasses();

class TRVTable;
struct TRVFOptions;

// A table. Its properties, rows and cells travel in one component stream
// (the body). The body is read into the table model (Table), and the bytes
// are kept as read: they are what is written, so a table goes back
// unchanged until an edit gives it a new body.
class TRVTableItemInfo : public TRVFullLineItemInfo {
public:
    TRVTableItemInfo() : TRVFullLineItemInfo(rvsTable) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override;
    bool SameAs(const TCustomRVItemInfo& other) const override;
    void SaveRVF(QByteArray& out, const TCustomRVData& document, bool binary,
                 bool forceContinue) const override;
    bool ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header, QString* error) override;
    bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context) override;

    // Takes a new table: the body is written from it.
    void SetTable(std::shared_ptr<const TRVTable> table, const TRVFOptions& options);

    QByteArray Body; // the table's component stream
    // The table read from the body (as far as it could be read); null for
    // an item made without one.
    std::shared_ptr<const TRVTable> Table;
};
