#pragma once
// Draws a folder of the folder tree: its icon, its marker, its name in its
// colour and, after the name, its bookmark count in a colour of its own. The
// model gives every part by role; the in-place editor covers the name only.

#include "app/ui/ImageLists.h"

#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

namespace FolderTreeRole {
enum : int {
    StaticText = Qt::UserRole + 1, // QString drawn after the name
    StaticColor,                   // QColor of that text
    StateImage                     // QPixmap drawn first (the folder icon)
};
} // namespace FolderTreeRole

// The tree has the input focus: it is the focus widget of the active
// window. Only then is the focused folder drawn on the highlight, in the
// highlight's text colour; otherwise on a quiet face in its own colours, so
// that it reads.
bool TreeHasInputFocus(const QWidget* view);

// The face of the focused folder's row: the highlight while the tree has the
// input focus, the quiet button face otherwise.
QColor FolderSelectionFace(const QWidget* view);

// Gives the view's own highlight that face, so that the indent left of the
// row, which the view draws itself, matches the row the delegate draws. Run
// whenever the tree's input focus may have changed.
void FollowFolderSelectionFace(QWidget* view);

class TFolderTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The in-place editor while one is open.
    QWidget* OpenEditor() const { return Editor; }
    // Closes the open editor without taking its text.
    void CancelEdit();

private:
    int ContentLeft(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the name starts: after the pictures the row shows.
    int TextLeft(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    mutable QPointer<QWidget> Editor;
};
