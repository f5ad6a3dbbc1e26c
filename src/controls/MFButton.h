#pragma once
// The focusable picture button: a TMMButton that takes the focus (tab stop
// off by default, a left press focuses it), shows a focus mark and clicks
// with Enter and Space. Flat on a colour other than the button face it
// draws a rounded blue-grey gradient face.

#include "MMButton.h"

using TMFButtonElementPosition = TButtonElementPosition;

class TMFButton : public TCustomMMButton {
    Q_OBJECT
public:
    explicit TMFButton(QWidget* parent = nullptr);

    // Only compared against none (an invalid colour): the focus mark is drawn
    // unless it is none.
    QColor FrameFocusColor() const { return FFrameFocusColor; }
    void SetFrameFocusColor(const QColor& c) { FFrameFocusColor = c; }
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }
};
