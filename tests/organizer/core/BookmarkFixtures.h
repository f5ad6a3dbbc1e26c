/*
 * Test rows and folders are built from a seed or an ID, so that a field dropped, swapped or
 * misplaced on its way through storage shows up in a comparison. The builders and the Same
 * comparers belong together: a field added to a record has to go into both, or its loss passes
 * unnoticed. The byte readers look at stored bytes directly, without the program's own decoder,
 * and take offsets from the caller unchecked. For whole folder trees two functions turn a subtree
 * into text, which does not depend on node pointers and makes a failed comparison readable.
 */
#pragma once
// Records with a distinct value in every field, and byte readers for checking
// stored forms at their offsets.

#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"

#include <QStringList>
#include <QtEndian>
#include <cstring>

// Takes the lowest byte first whatever the machine's own byte order, and needs no alignment. The
// caller sees to it that offset + 4 does not pass the end of the array.
inline qint32 Int32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

inline double DateAt(const QByteArray& bytes, qsizetype offset) {
    // Read as an integer first, so that the byte order is put right before the bits are taken as a
    // double. memcpy then carries the bits over unchanged, where a pointer cast would break the
    // aliasing rules.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The length byte and text of a stored string.
inline QByteArray TextAt(const QByteArray& bytes, qsizetype offset) {
    // The cast keeps lengths above 127 positive: where char is signed, a length byte of 200 would
    // read as -56, and mid() takes a negative length as everything up to the end.
    return bytes.mid(offset + 1, quint8(bytes[offset]));
}

inline QByteArray Int32Bytes(qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    // The size is given because the array has no closing zero and the value may hold zero bytes:
    // -5 gives FB FF FF FF, 1 gives 01 00 00 00.
    return QByteArray(bytes, 4);
}

// Every field different from every other and from its default; seed makes
// rows differ from each other.
inline TURLData FullURLRow(int seed) {
    TURLData row;
    row.Selected = seed % 2 == 1;
    row.ReservedByte = quint8(0xA0 + seed);
    row.Reserved1 = 0x01010101 * (seed + 1);
    // The bytes above 0x7F, here and in the title, show whether text is stored byte for byte.
    row.SiteURL = "http://example.com/" + QByteArray::number(seed) + "/\xe9t\xe9";
    row.SiteTitle = "Title " + QByteArray::number(seed) + " \x80";
    // Fractions such as .25, .5 and .75 have exact binary forms, so stored dates can be compared
    // with ==.
    row.DateEntered = 40000.25 + seed;
    row.DateVisited = 41000.5 + seed;
    row.DateChecked = 42000.75 + seed;
    row.HotIcon = 150 - seed;
    row.Rating = 10 * (seed % 10);
    row.NumOfVisits = 1000 + seed;
    row.Reserved2 = -7 - seed;
    row.TextColor = 0x00FF8000 + seed;
    row.EMail = "someone" + QByteArray::number(seed) + "@example.com";
    row.ContactName = "Contact " + QByteArray::number(seed);
    row.Username = "user" + QByteArray::number(seed);
    row.Username2 = "reference " + QByteArray::number(seed);
    row.Password = "secret" + QByteArray::number(seed);
    row.otherref1 = "other one " + QByteArray::number(seed);
    row.otherref2 = "other two " + QByteArray::number(seed);
    row.Status = 404 + seed;
    row.customdate1 = 43000.125 + seed;
    // The index goes into the upper half and the seed into the lower: seed 3 gives 0x10003 up to
    // 0x70003, so a shifted element shows as well as a mixed-up row.
    for (int i = 0; i < 7; ++i)
        row.Reserved3[i] = 0x10000 * (i + 1) + seed;
    row.SiteComments = "Description of " + QByteArray::number(seed) + "\r\nsecond line";
    row.Thumbnail = QByteArray("\xff\xd8thumb") + QByteArray::number(seed);
    // Length and fill byte both follow the seed. Seed 0 gives a run of 100 zero bytes, which code
    // that took the picture for a C string would cut off.
    row.PagePicture = QByteArray("\xff\xd8page picture ") + QByteArray(100 + seed, char(seed));
    row.SpareBlock = "spare" + QByteArray::number(seed);
    return row;
}

// Leaves out the description, the two pictures and the spare block, which SameRow adds. Dates must
// match exactly, without a tolerance.
inline bool SameRecord(const TURLData& a, const TURLData& b) {
    return a.Selected == b.Selected && a.ReservedByte == b.ReservedByte && a.Reserved1 == b.Reserved1 &&
           a.SiteURL == b.SiteURL && a.SiteTitle == b.SiteTitle && a.DateEntered == b.DateEntered &&
           a.DateVisited == b.DateVisited && a.DateChecked == b.DateChecked && a.HotIcon == b.HotIcon &&
           a.Rating == b.Rating && a.NumOfVisits == b.NumOfVisits && a.Reserved2 == b.Reserved2 &&
           a.TextColor == b.TextColor && a.EMail == b.EMail && a.ContactName == b.ContactName &&
           a.Username == b.Username && a.Username2 == b.Username2 && a.Password == b.Password &&
           a.otherref1 == b.otherref1 && a.otherref2 == b.otherref2 && a.Status == b.Status &&
           a.customdate1 == b.customdate1 && a.Reserved3 == b.Reserved3;
}

inline bool SameRow(const TURLData& a, const TURLData& b) {
    return SameRecord(a, b) && a.SiteComments == b.SiteComments && a.Thumbnail == b.Thumbnail &&
           a.PagePicture == b.PagePicture && a.SpareBlock == b.SpareBlock;
}

// Entries is left as constructed, so URLCount is just a number to carry through storage, not a
// count of bookmarks.
inline TFolderData FullFolder(qint32 id, const QByteArray& name) {
    TFolderData folder;
    folder.Expanded = id % 2 == 0;
    folder.FolderID = id;
    folder.Reserved1 = 0x0A0B0C00 + id;
    folder.FolderName = name;
    folder.Level = 77; // brought up to date on save
    folder.URLCount = 3 + id;
    folder.Reserved2 = {0x21000000 + id, 0x22000000 + id};
    // The remainders keep the marker within 1 to 20 and the icon within 1 to 79 for IDs from 0 up;
    // ID 20 gives marker 1 again.
    folder.Marker = 1 + id % 20;
    folder.Icon = 1 + id % 79;
    folder.Reserved3 = {0x31000000 + id, 0x32000000 + id};
    folder.TextColor = 0x000000FF + id;
    return folder;
}

// Entries is not compared. Level is, so a folder still holding the 77 of FullFolder differs from
// one stored with its real depth.
inline bool SameFolderRecord(const TFolderData& a, const TFolderData& b) {
    return a.Expanded == b.Expanded && a.FolderID == b.FolderID && a.Reserved1 == b.Reserved1 &&
           a.FolderName == b.FolderName && a.Level == b.Level && a.URLCount == b.URLCount &&
           a.Reserved2 == b.Reserved2 && a.Marker == b.Marker && a.Icon == b.Icon &&
           a.Reserved3 == b.Reserved3 && a.TextColor == b.TextColor;
}

// A folder subtree as lines, one a folder: depth below top, name, marker,
// icon, colour, reserved field, count and a hash of the entry bytes. Two
// subtrees with equal lines are equal but for their folder IDs.
inline QStringList FolderSubtreeShape(const TFolderTree& tree, TNode* top) {
    QStringList shape;
    // Depth counts from top, so a copy pasted at another level gives the same lines. Expanded, the
    // stored Level, Reserved2 and Reserved3 do not enter them.
    const int base = tree.GetNodeLevel(top);
    // Pre-order keeps a subtree in one unbroken run, so the walk can end at the first node that is
    // not below top.
    for (TNode* node = top; node && (node == top || tree.HasAsParent(node, top)); node = tree.GetNext(node)) {
        const TFolderData* f = tree.GetNodeData(node);
        shape << QStringLiteral("%1 %2 m%3 i%4 c%5 r%6 n%7 e%8")
                     .arg(tree.GetNodeLevel(node) - base)
                     .arg(QString::fromLatin1(f->FolderName))
                     .arg(f->Marker)
                     .arg(f->Icon)
                     .arg(f->TextColor)
                     .arg(f->Reserved1)
                     .arg(f->URLCount)
                     .arg(qHash(f->Entries.Bytes()));
    }
    return shape;
}

// A folder as text: Name{bookmark,...,Child{...}}; a bookmark is its title,
// or "@" and its URL when it has none.
inline QByteArray FolderAsText(const TFolderTree& tree, TNode* node) {
    // Bookmarks come first, in stored order, then the sub-folders by recursion:
    // Work{Office,Projects{Project Alpha}}. A folder with neither gives Name{}.
    const TFolderData* folder = tree.GetNodeData(node);
    QByteArray text = folder->FolderName + "{";
    std::vector<TURLData> rows;
    URLEntryStream::Decode(folder->Entries, rows);
    QList<QByteArray> items;
    for (const TURLData& row : rows)
        items.append(row.SiteTitle.isEmpty() ? "@" + row.SiteURL : row.SiteTitle);
    for (TNode* child = tree.GetFirstChild(node); child; child = tree.GetNextSibling(child))
        items.append(FolderAsText(tree, child));
    return text + items.join(',') + "}";
}
