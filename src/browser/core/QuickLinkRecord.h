#pragma once
// One quick link: the caption of its toolbar button and the address it opens.
// The caption holds at most QuickLinkTextMax characters, the capacity of the
// stored record; the address is kept whole, since a cut one leads elsewhere.

#include <QList>
#include <QString>

struct TQuickLinkRecord {
    QString Caption;
    QString URL;

    static constexpr int QuickLinkTextMax = 255;

    bool operator==(const TQuickLinkRecord&) const = default;
};

using TQuickLinkList = QList<TQuickLinkRecord>;
