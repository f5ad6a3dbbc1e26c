/*
 * Paints a folder row in two layers: the style draws background, selection and focus frame, then
 * the delegate draws the pictures, the name and the count from left to right. ContentLeft and
 * TextLeft hold the horizontal layout that sizing and the in-place editor share with painting, so
 * a change to the spacing in paint must be made there too. The free functions choose the selection
 * colour from the input focus and copy it into the view's palette.
 */
#include "FolderTreeDelegate.h"

#include "app/ui/ImageLists.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int PictureGap = 2;
constexpr int PictureMargin = 4;
constexpr int MinimumRowHeight = 18;

} // namespace

bool TreeHasInputFocus(const QWidget* view) {
    return view && view->hasFocus() && view->isActiveWindow();
}

QColor FolderSelectionFace(const QWidget* view) {
    // Asks the application's palette, not the view's own, because FollowFolderSelectionFace writes
    // its result into the view's Highlight. Reading that back would keep the quiet face even after
    // the focus returned.
    const QPalette look = view ? QApplication::palette(view) : QApplication::palette();
    return look.color(QPalette::Active, TreeHasInputFocus(view) ? QPalette::Highlight : QPalette::Button);
}

void FollowFolderSelectionFace(QWidget* view) {
    if (!view) return;
    const QColor face = FolderSelectionFace(view);
    QPalette palette = view->palette();
    // setPalette sends a change event and repaints the view, so it is skipped when both groups
    // already have the face.
    if (palette.color(QPalette::Active, QPalette::Highlight) == face &&
        palette.color(QPalette::Inactive, QPalette::Highlight) == face)
        return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, face);
    view->setPalette(palette);
}

// Rows with pictures keep their content a little further off the edge.
int TFolderTreeDelegate::ContentLeft(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool pictures = !index.data(FolderTreeRole::StateImage).value<QPixmap>().isNull() ||
                          !index.data(Qt::DecorationRole).value<QPixmap>().isNull();
    return option.rect.left() + (pictures ? PictureMargin : PictureGap);
}

int TFolderTreeDelegate::TextLeft(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // With two pictures 16 wide the name starts 4 + 16 + 2 + 16 + 2 = 40 from the row's left edge;
    // with none it starts at 2. Sizes are device independent, so a 32-pixel picture at ratio 2
    // counts as 16.
    int x = ContentLeft(option, index);
    for (const QPixmap& picture : {index.data(FolderTreeRole::StateImage).value<QPixmap>(),
                                   index.data(Qt::DecorationRole).value<QPixmap>()})
        if (!picture.isNull()) x += int(picture.deviceIndependentSize().width()) + PictureGap;
    return x;
}

void TFolderTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString name = opt.text;
    // The style draws the row's background, selection and focus frame; the
    // parts of the folder are drawn over it.
    opt.text.clear();
    opt.icon = QIcon();
    // Without the flag the style reserves no room for an icon and draws none; the pictures are
    // painted below.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    // The selection's face follows the input focus, decided once for the
    // face and the name's colour (the model asks the same question).
    const QColor face = FolderSelectionFace(widget);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        opt.palette.setColor(group, QPalette::Highlight, face);
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    const QRect& cell = option.rect;
    int x = ContentLeft(option, index);
    for (const QPixmap& picture : {index.data(FolderTreeRole::StateImage).value<QPixmap>(),
                                   index.data(Qt::DecorationRole).value<QPixmap>()}) {
        if (picture.isNull()) continue;
        const QSizeF size = picture.deviceIndependentSize();
        // Centred in the row: a picture 16 high in a row of 18 starts 1 below the top.
        painter->drawPixmap(QPointF(x, cell.top() + (cell.height() - size.height()) / 2), picture);
        x += int(size.width()) + PictureGap;
    }

    painter->setFont(opt.font);
    const QFontMetrics metrics(opt.font);
    const QVariant nameColor = index.data(Qt::ForegroundRole);
    painter->setPen(nameColor.isValid() ? nameColor.value<QColor>() : opt.palette.color(QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The width is held at 0 or more, since in a narrow column the pictures may already reach past
    // the right edge.
    painter->drawText(QRect(x, cell.top(), std::max(0, cell.right() - x), cell.height()), flags, name);

    const QString count = index.data(FolderTreeRole::StaticText).toString();
    if (!count.isEmpty()) {
        // The count follows the name after the width of one space, the same text that sizeHint
        // measures.
        x += metrics.horizontalAdvance(name) + metrics.horizontalAdvance(u' ');
        const QVariant countColor = index.data(FolderTreeRole::StaticColor);
        painter->setPen(countColor.isValid() ? countColor.value<QColor>()
                                             : opt.palette.color(QPalette::Text));
        painter->drawText(QRect(x, cell.top(), std::max(0, cell.right() - x), cell.height()), flags, count);
    }
    painter->restore();
}

QSize TFolderTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    QString text = index.data(Qt::DisplayRole).toString();
    const QString count = index.data(FolderTreeRole::StaticText).toString();
    if (!count.isEmpty()) text += u' ' + count;
    const int pictures = TextLeft(opt, index) - opt.rect.left();
    // A font 13 high gives 17, which the minimum raises to 18; a picture 24 high then raises the
    // row to 26.
    int height = std::max(MinimumRowHeight, metrics.height() + 4);
    for (const QPixmap& picture : {index.data(FolderTreeRole::StateImage).value<QPixmap>(),
                                   index.data(Qt::DecorationRole).value<QPixmap>()})
        height = std::max(height, int(picture.deviceIndependentSize().height()) + 2);
    return {pictures + metrics.horizontalAdvance(text) + 4, height};
}

QWidget* TFolderTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // Remembered so that OpenEditor and CancelEdit can reach it. The QPointer turns null by itself
    // if the widget is deleted elsewhere.
    Editor = QStyledItemDelegate::createEditor(parent, option, index);
    return Editor;
}

void TFolderTreeDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Compared first, so that destroying an older editor does not forget a newer one.
    if (editor == Editor) Editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TFolderTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const int left = TextLeft(option, index) - PictureGap;
    const QRect& cell = option.rect;
    // At least 80 wide, even past the cell's edge, to leave room for typing: with 62 left in the
    // cell the editor still gets 80.
    editor->setGeometry(QRect(left, cell.top(), std::max(cell.right() - left, 80), cell.height()));
}

void TFolderTreeDelegate::CancelEdit() {
    // Sent without commitData, so the view closes the editor and the model keeps the old name.
    // With no editor open nothing happens.
    if (Editor) emit closeEditor(Editor, QAbstractItemDelegate::NoHint);
}
