#pragma once
// The splitter bar between the panes of the main window. It resizes its
// neighbouring pane like any splitter, and has a grip in the middle fifth of
// the bar: a click on the grip (with any mouse button) collapses the
// neighbour to CollapsedSize pixels, a second click gives it back the size it
// had. The grip carries two small arrows pointing the way the next click
// moves the bar, and a dotted ridge. A collapsed bar cannot be dragged.
//
// The neighbour is named explicitly with SetNeighbour: one of the
// splitter's own panes. The bar is the handle on the neighbour's side given by
// Align: alTop and alLeft put the neighbour before the bar (above it, left of
// it), alBottom and alRight after it. Align also sets the orientation: a top
// or bottom bar lies between panes stacked vertically.

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>

#include <optional>

class TExSplitter;

class TExSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    enum TArrowDirection { adUp, adDown, adLeft, adRight };

    TExSplitterHandle(Qt::Orientation orientation, TExSplitter* parent);

    // Whether this handle is the splitter's bar, the one that collapses the
    // neighbour; other handles of the splitter behave as plain handles.
    bool IsBar() const;

    // The grip in the handle's coordinates: the middle fifth of the bar's
    // length, one pixel in from each side across it. Mouse tests use
    // GripHitRect, the grip grown by 2 pixels on every side.
    QRect GripRect() const;
    QRect GripHitRect() const;
    // A one-pixel frame is drawn around the grip while the splitter's colour
    // is not the button face.
    bool GripFramed() const;
    // Towards the neighbour while expanded, away from it while collapsed.
    TArrowDirection ArrowDirection() const;
    int RidgeDotCount() const;

    bool HasSavedCursor() const { return SavedCursor.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TExSplitter* Splitter() const;
    bool VerticalBar() const { return orientation() == Qt::Horizontal; }
    // Arrows and ridge are measured from the grip when it is framed and from
    // the grip grown by one pixel when it is not.
    QRect OrnamentRect() const;

    std::optional<QCursor> SavedCursor; // the bar's own cursor while the arrow shows over the grip
    bool Dragging = false;
};

class TExSplitter : public QSplitter {
    Q_OBJECT
public:
    enum TAlign { alTop, alBottom, alLeft, alRight };

    explicit TExSplitter(TAlign align = alLeft, QWidget* parent = nullptr);
    ~TExSplitter() override;

    TAlign Align() const { return FAlign; }
    // Sets the orientation too. A collapsed splitter is opened first.
    void SetAlign(TAlign align);

    // The pane this bar collapses: one of the splitter's widgets, or null.
    // A neighbour that is not (or no longer) a pane on the bar's side counts
    // as none: the bar then toggles its state but resizes nothing.
    QWidget* Neighbour() const { return FNeighbour.data(); }
    void SetNeighbour(QWidget* neighbour);
    // The handle next to the neighbour on its side, or null without one.
    TExSplitterHandle* Bar() const;
    // The neighbour's width (left and right bars) or height (top and bottom
    // bars); -1 without a neighbour.
    int NeighbourSize() const;

    // The size given to the neighbour while collapsed.
    int CollapsedSize = 1;
    bool Collapsed() const { return FCollapsed; }
    // Collapsing keeps the neighbour's size in SavedSize and shrinks it to
    // CollapsedSize, where it stays while the splitter is resized; opening
    // gives SavedSize back, or as much of it as the pane across the bar can
    // give up when the splitter shrank meanwhile. Emits Moved, also without a
    // neighbour; nothing happens when the state is unchanged. Sizes are only
    // real once the splitter has been laid out: set the state after that.
    void SetCollapsed(bool value);
    int SavedSize() const { return FSavedSize; }
    int DragStartSize() const { return FDragStartSize; }

    // Stored only; it changes nothing.
    bool ShrinkButton() const { return FShrinkButton; }
    void SetShrinkButton(bool value) { FShrinkButton = value; }

    // The bar's colour; invalid means the button face of the palette.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor EffectiveColor() const;

    // The end of a drag of the bar: a drag that changed the neighbour's size
    // opens a collapsed bar without restoring any size. Emits Moved.
    void StopSizing();

signals:
    // After SetCollapsed and after a drag of the bar ends.
    void Moved();

protected:
    QSplitterHandle* createHandle() override;

private:
    friend class TExSplitterHandle;
    int NeighbourIndex() const; // -1 without a usable neighbour
    int OppositeIndex() const;  // the pane across the bar from the neighbour
    int BarIndex() const;       // -1 without a usable neighbour
    int Pick(QSize size) const { return orientation() == Qt::Horizontal ? size.width() : size.height(); }
    int MinimumLength(const QWidget* widget) const;
    void ResizeNeighbour(int size);
    void PinNeighbour();     // holds the neighbour at CollapsedSize along the bar
    void ReleaseNeighbour(); // gives it back its own minimum and maximum

    TAlign FAlign;
    QPointer<QWidget> FNeighbour;
    bool FCollapsed = false;
    int FSavedSize = 0;
    int FDragStartSize = 0;
    bool FShrinkButton = true;
    QColor FColor;
    // While collapsed the neighbour's minimum and maximum along the bar are
    // both CollapsedSize, so that it can shrink that far and stays so when
    // the window is resized; these are its own, given back on opening.
    QPointer<QWidget> PinnedWidget;
    QSize PinnedMinimum;
    QSize PinnedMaximum;
};
