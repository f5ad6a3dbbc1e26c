/*
 * Fills a document with made-up bookmarks and saves it as a bookmark file. GenerateDocument first
 * makes a dozen thumbnails and a dozen page pictures, then builds groups with subfolders under one
 * root, packing the bookmarks into each of these folders before it joins the tree. One random
 * generator and one running bookmark number decide the contents, so adding, dropping or moving a
 * draw changes what comes after it. WriteGeneratedFile does all this on a fresh document and
 * writes the result to a path.
 */
#pragma once
// The large bookmark file the benchmarks measure: 100,000 bookmarks in 1,000
// folders, each with a description, a tenth with a thumbnail and a 20 KB
// page picture. Shared by the file benchmark and the start-up benchmark, so
// both measure the same bytes.

#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <random>
#include <vector>

namespace BenchBookmarks {

constexpr int TopFolders = 40;
// Counts the group folder itself, as the inner loop below starts at 1: 25 means 24 subfolders in
// each group.
constexpr int SubFoldersEach = 25;      // 40 + 40 * 24 = 1,000 folders with bookmarks
constexpr int BookmarksPerFolder = 100; // 100,000 bookmarks
constexpr int PictureEvery = 10;
constexpr int PagePictureBytes = 20 * 1024;

// A JPEG with a coloured pattern, at most maxBytes long (smaller pictures
// are tried until it fits), padded after its end marker to padTo bytes
// (decoders stop at the marker).
inline QByteArray MakeJpeg(int width, int height, int hue, int maxBytes, int padTo) {
    QByteArray bytes;
    // Whole-number steps of three quarters: 640 x 480, then 480 x 360, 360 x 270, 270 x 202. A
    // starting width under 16 skips the loop and leaves only the padding.
    for (; width >= 16; width = width * 3 / 4, height = height * 3 / 4) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue % 360, 160, 230));
        QPainter painter(&image);
        painter.setPen(QColor::fromHsv((hue + 180) % 360, 200, 120));
        for (int i = 0; i < width + height; i += 9)
            painter.drawLine(i, 0, i - height, height);
        painter.end();
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Without a working JPEG writer the picture is just a start and an end marker; the padding
        // still brings a page picture to its full size.
        if (!image.save(&buffer, "JPG", 75)) bytes = QByteArray("\xff\xd8\xff\xd9", 4);
        if (bytes.size() <= maxBytes) break;
    }
    if (bytes.size() < padTo) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    return bytes;
}

// Builds the document; also used to make a file for trying the program out.
inline void GenerateDocument(TBookmarkDocument& document) {
    // A fixed seed, so that each run of the same build draws the same numbers.
    std::mt19937 random(20240601);
    std::vector<QByteArray> thumbnails, pages;
    for (int i = 0; i < 12; ++i) {
        thumbnails.push_back(MakeJpeg(128, 96, i * 30, 6 * 1024, 0));
        // Limit and padding are equal, so a picture that fits comes out at exactly
        // PagePictureBytes.
        pages.push_back(MakeJpeg(640, 480, i * 30 + 15, PagePictureBytes, PagePictureBytes));
    }
    const QByteArray words[] = {"bookmark", "notes",  "reading", "later",  "reference", "project",
                                "recipe",   "travel", "music",   "manual", "article",   "tool"};
    TFolderTree& tree = document.Folders;
    tree.BeginUpdate();
    // Drops the folders but not the ID counter: in a document used before, new IDs go on from the
    // old ones.
    tree.Clear();
    TFolderData rootRecord;
    rootRecord.Expanded = true;
    rootRecord.FolderName = "Bookmarks";
    TNode* root = tree.AddChild(nullptr, rootRecord);
    int bookmark = 0;
    // The bookmark number runs on from call to call, so the folders together hold 0 to 99,999
    // without a repeat.
    auto fill = [&](TFolderData& folder) {
        for (int i = 0; i < BookmarksPerFolder; ++i, ++bookmark) {
            TURLData row;
            // Site names come round again after 7,919 bookmarks, but the number at the end keeps
            // each address unique: 7919 gives site0 and page/7919.
            row.SiteURL = "https://site" + QByteArray::number(bookmark % 7919) + ".example.com/page/" +
                          QByteArray::number(bookmark);
            row.SiteTitle = "Example page " + QByteArray::number(bookmark) + " about " + words[bookmark % 12];
            // A day number from 40000 to 44999 with the time as a fraction: second 43200 of the
            // day adds 0.5.
            row.DateEntered = 40000 + random() % 5000 + (random() % 86400) / 86400.0;
            // Each third bookmark gets 0 and makes no draw here; the others get a date 0 to 399
            // days after DateEntered.
            row.DateVisited = (bookmark % 3) ? row.DateEntered + random() % 400 : 0;
            row.HotIcon = (bookmark % 17 == 0) ? 1 + bookmark % 150 : 0;
            row.Rating = (bookmark % 5 == 0) ? -1 : int(random() % 11) * 10;
            row.NumOfVisits = int(random() % 60);
            row.EMail =
                (bookmark % 4 == 0) ? "owner" + QByteArray::number(bookmark) + "@example.com" : QByteArray();
            row.Status = (bookmark % 9 == 0) ? 200 : 0;
            QByteArray description = "Notes on page " + QByteArray::number(bookmark) + ":";
            const int wordCount = 8 + int(random() % 60);
            for (int w = 0; w < wordCount; ++w)
                description += ' ' + words[random() % 12];
            row.SiteComments = description;
            if (bookmark % PictureEvery == 0) {
                // The thumbnail and the page picture share an index: bookmark 30 takes number 30 %
                // 12 = 6 of both.
                row.Thumbnail = thumbnails[bookmark % thumbnails.size()];
                row.PagePicture = pages[bookmark % pages.size()];
            }
            URLEntryStream::AppendEntry(folder.Entries, row);
        }
        // Set by hand, as AppendEntry is handed only the Entries; it must equal the number of rows
        // appended above.
        folder.URLCount = BookmarksPerFolder;
    };
    for (int top = 0; top < TopFolders; ++top) {
        TFolderData record;
        record.FolderID = ++document.FolderIDCounter;
        record.FolderName = "Group " + QByteArray::number(top + 1);
        fill(record);
        // The record is moved into the tree, so it has to be filled before this.
        TNode* topNode = tree.AddChild(root, std::move(record));
        for (int sub = 1; sub < SubFoldersEach; ++sub) {
            TFolderData child;
            child.FolderID = ++document.FolderIDCounter;
            child.FolderName = "Folder " + QByteArray::number(top + 1) + "." + QByteArray::number(sub);
            // Subfolders 7, 14 and 21 of a group get markers 8, 15 and 2.
            child.Marker = (sub % 7 == 0) ? 1 + sub % 20 : 0;
            fill(child);
            tree.AddChild(topNode, std::move(child));
        }
    }
    tree.SetExpanded(root, true);
    tree.EndUpdate();
    tree.SetFocusedNode(root);
}

// Returns false when the save fails, after printing the reason to stderr.
inline bool WriteGeneratedFile(const QString& path) {
    TBookmarkDocument document;
    GenerateDocument(document);
    const TSaveResult result = SaveBookmarkFile(document, path, {});
    if (!result) std::fprintf(stderr, "%s\n", qPrintable(result.Error()));
    return bool(result);
}

} // namespace BenchBookmarks
