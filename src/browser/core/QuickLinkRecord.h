#pragma once
// One quick link: the caption of its toolbar button and the address it opens.
// Both texts hold at most QuickLinkTextMax characters, the capacity of the
// stored record.

#include <QList>
#include <QString>

struct TQuickLinkRecord {
    QString Caption;
    QString URL;

    static constexpr int QuickLinkTextMax = 255;

    bool operator==(const TQuickLinkRecord&) const = default;
};

using TQuickLinkList = QList<TQuickLinkRecord>;
