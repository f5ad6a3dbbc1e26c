/*
 * Builds the tree in memory from the root down, since each sub-folder is added to its parent's
 * node. Bookmarks go in as encoded entry bytes, the form in which a folder holds them. Distinctive
 * words sit in different fields, so a hit tells which field was searched, and FolderNamed finds a
 * folder's node again once the tree is built.
 */
#pragma once
// A small bookmark document for the searches and the duplicate finder:
//
//   Bookmarks (0)
//     News (1):      New-York City, Blog
//     Work (2):      Office (e-mail, password, a thumbnail)
//       Projects (3): Project Alpha (contact, user name, reference)
//     Other (4):     Other Alpha (text outside ASCII), Shouting (punctuation only)

#include "BookmarkFixtures.h"

#include <vector>

inline TURLData SearchRow(const QByteArray& url, const QByteArray& title, const QByteArray& comments = {}) {
    TURLData row;
    row.SiteURL = url;
    row.SiteTitle = title;
    row.SiteComments = comments;
    return row;
}

// A null parent makes a top-level folder. URLCount keeps its default even when rows are given.
inline TNode* AddFolder(TBookmarkDocument& document, TNode* parent, qint32 id, const QByteArray& name,
                        const std::vector<TURLData>& rows = {}) {
    TFolderData folder;
    folder.FolderID = id;
    folder.FolderName = name;
    folder.Entries = URLEntryStream::Encode(rows);
    return document.Folders.AddChild(parent, folder);
}

inline void BuildSearchDocument(TBookmarkDocument& document) {
    TNode* root = AddFolder(document, nullptr, 0, "Bookmarks");
    AddFolder(document, root, 1, "News",
              {SearchRow("http://nyc.example/", "New-York City", "Apartments and lofts"),
               SearchRow("http://blog.example/", "Blog", "I don't know")});
    TURLData office = SearchRow("http://work.example/", "Office");
    office.EMail = "boss@corp.example";
    office.Password = "s3cret";
    // This word occurs nowhere else in the document, so a hit on it means that picture bytes were
    // searched.
    office.Thumbnail = "\xff\xd8PIXELMAGIC";
    TNode* work = AddFolder(document, root, 2, "Work", {office});
    TURLData alpha = SearchRow("http://proj.example/", "Project Alpha");
    alpha.ContactName = "Zed";
    alpha.Username = "zuser";
    alpha.Username2 = "REF-42";
    AddFolder(document, work, 3, "Projects", {alpha});
    AddFolder(document, root, 4, "Other",
              {SearchRow("http://other.example/", "Other Alpha", "caf\xe9 \xfcml"),
               SearchRow("http://shout.example/", "!!!")});
}

// Compares names exactly, case included, and returns the first match in tree order, or null when
// there is none.
inline TNode* FolderNamed(const TBookmarkDocument& document, const QByteArray& name) {
    for (TNode* n = document.Folders.GetFirst(); n; n = document.Folders.GetNext(n))
        if (document.Folder(n)->FolderName == name) return n;
    return nullptr;
}
