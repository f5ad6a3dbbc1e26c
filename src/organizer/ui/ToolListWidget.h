#pragma once
// The plain row lists of the organizer's tool dialogs (link checker,
// duplicate list): no tree lines, even rows, the captions of the core's
// column table, and its widths where it gives one (-1 keeps the default).

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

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
        if (widths[column] > 0) list->header()->resizeSection(column, widths[column]);
    return list;
}
