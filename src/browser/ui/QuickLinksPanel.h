#pragma once
// The quick links' buttons on their bar, in rows: each row takes the links
// that fit the bar's width, and the links that do not fit go on to further
// rows below, as many as they need. The bar (a toolbar of the main window)
// asks its widgets for their size hint only, never for a height at a given
// width, so the panel keeps its hint at the height its current width needs
// and tells the bar whenever a new width changes that.

#include <QList>
#include <QWidget>

class TQuickLinksPanel : public QWidget {
    Q_OBJECT
public:
    explicit TQuickLinksPanel(QWidget* parent = nullptr);

    // Removes and frees every button.
    void Clear();
    // A button at the end of the last row, with a separator after it.
    void Append(QWidget* button);
    const QList<QWidget*>& Buttons() const { return Items; }
    // The rows the buttons take at the panel's width now.
    int RowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TPlacement {
        QList<QRect> Places; // per button
        int Rows = 0;
        int Height = 0;
    };
    TPlacement Place(int width) const;
    void Relayout();

    QList<QWidget*> Items;
    int HintHeight = 0;
};
