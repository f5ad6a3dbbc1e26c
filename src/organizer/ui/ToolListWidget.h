#pragma once
// The plain row lists of the organizer's tool dialogs (link checker,
// duplicate list): no tree lines, even rows, the captions of the core's
// column table, and its widths where it gives one (-1: as wide as its caption).

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

#include <initializer_list>

template <int Count>
QTreeWidget* MakeToolList(QWidget* parent, const char* const (&captions)[Count], const int (&widths)[Count]) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("vstURLs"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    QStringList texts;
    for (const char* caption : captions)
        texts << QString::fromLatin1(caption);
    list->setHeaderLabels(texts);
    for (int column = 0; column < Count; ++column)
        list->header()->resizeSection(column, widths[column] > 0 ? widths[column]
                                                                 : list->header()->sectionSizeHint(column));
    return list;
}

// Widens these columns where their texts no longer fit: a date and time is
// read whole, not cut short behind an ellipsis. Titles and addresses keep
// their widths, so that a long one does not push the other columns away.
inline void WidenToolListColumns(QTreeWidget* list, std::initializer_list<int> columns) {
    QHeaderView* header = list->header();
    const QAbstractItemView* view = list; // the width its rows need is public only here
    for (int column : columns) {
        const int needed = view->sizeHintForColumn(column);
        if (needed > header->sectionSize(column)) header->resizeSection(column, needed);
    }
}
