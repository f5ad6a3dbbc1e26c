#pragma once
// Automatic links in the shown note, paragraph by paragraph. The document's
// own change signals mark the paragraphs that were edited; a scan reads only
// those, finds their addresses exactly as a scan of the whole note would, and
// restyles only the characters whose style changes, as one step the user can
// undo. A note just loaded counts as changed throughout, so its first scan
// covers all of it.

#include "notes/core/URLScan.h"

#include <QObject>

class TNoteTextDocument;

class TNoteLinkScanner : public QObject {
    Q_OBJECT
public:
    explicit TNoteLinkScanner(TNoteTextDocument* shown, QObject* parent = nullptr);

    // Paragraphs changed since the last scan.
    int ChangedParagraphs() const;
    // Scans the changed paragraphs. True when shown styles changed.
    bool Scan();

private:
    void Changed(int position, int removed, int added);

    TNoteTextDocument* Shown;
    bool Scanning = false; // the scan's own restyling is no edit
};
