#include "browser/ui/QuickLinksPanel.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace {

// Room for the separator drawn after every button.
constexpr int SeparatorWidth = 7;

} // namespace

TQuickLinksPanel::TQuickLinksPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QuickLinksPanel"));
    // The whole width the bar has, whatever the buttons would need on one row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TQuickLinksPanel::Clear() {
    for (QWidget* button : Items)
        delete button;
    Items.clear();
    Relayout();
}

void TQuickLinksPanel::Append(QWidget* button) {
    button->setParent(this);
    Items.append(button);
    button->show();
    Relayout();
}

TQuickLinksPanel::TPlacement TQuickLinksPanel::Place(int width) const {
    TPlacement placement;
    int x = 0, y = 0, rowHeight = 0;
    for (QWidget* button : Items) {
        const QSize size = button->sizeHint();
        // A button that does not fit starts the next row, unless it is the
        // row's first (a bar narrower than one button still shows it).
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (x == 0) ++placement.Rows;
        placement.Places.append(QRect(QPoint(x, y), size));
        x += size.width() + SeparatorWidth;
        rowHeight = std::max(rowHeight, size.height());
    }
    placement.Height = y + rowHeight;
    return placement;
}

int TQuickLinksPanel::RowCount() const {
    return Place(width()).Rows;
}

int TQuickLinksPanel::heightForWidth(int width) const {
    return Place(width).Height;
}

QSize TQuickLinksPanel::minimumSizeHint() const {
    int widest = 0, tallest = 0;
    for (QWidget* button : Items) {
        widest = std::max(widest, button->sizeHint().width());
        tallest = std::max(tallest, button->sizeHint().height());
    }
    return {widest, tallest};
}

QSize TQuickLinksPanel::sizeHint() const {
    // Narrow, so the links never widen the window; as high as the rows the
    // width given last needs.
    const QSize least = minimumSizeHint();
    return {least.width(), std::max(least.height(), HintHeight)};
}

void TQuickLinksPanel::Relayout() {
    const TPlacement placement = Place(width());
    for (qsizetype i = 0; i < Items.size(); ++i)
        Items[i]->setGeometry(placement.Places[i]);
    if (placement.Height != HintHeight) {
        HintHeight = placement.Height;
        updateGeometry(); // the bar and the window make room for the rows
    }
    update();
}

void TQuickLinksPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

bool TQuickLinksPanel::event(QEvent* event) {
    // A button's text or font changed its size.
    if (event->type() == QEvent::LayoutRequest) Relayout();
    return QWidget::event(event);
}

void TQuickLinksPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    for (QWidget* button : Items) {
        option.rect = QRect(button->geometry().right() + 1, button->y(), SeparatorWidth, button->height());
        if (option.rect.right() < width()) style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
}
