#pragma once
// The program's own buttons on the browser tools' dialogs: TMFButton where a
// dialog's buttons take the focus (its command row), TMMButton where a
// button only clicks (a status bar's). Both are QAbstractButtons, so
// clicked() and click() work as on any button.

#include "controls/MFButton.h"

#include <QFontMetrics>
#include <QIcon>

// A captioned command button of a dialog's button row.
inline TMFButton* NewDialogButton(const QString& caption, QWidget* parent) {
    auto* button = new TMFButton(parent);
    button->SetCaption(caption);
    button->SetTabStop(true);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    button->setMinimumSize(std::max(75, button->fontMetrics().horizontalAdvance(caption) + 20), 25);
    return button;
}

// A captioned button on a status bar, which never takes the focus.
inline TMMButton* NewStatusBarButton(const QString& caption, QWidget* parent) {
    auto* button = new TMMButton(parent);
    button->SetCaption(caption);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    button->setMinimumSize(std::max(75, button->fontMetrics().horizontalAdvance(caption) + 20), 22);
    return button;
}

// The small icon button of a dialog (help, or only a picture).
inline TMFButton* NewDialogIconButton(const QString& iconPath, const QString& hint, QWidget* parent) {
    auto* button = new TMFButton(parent);
    button->SetBitmapUp(QIcon(iconPath).pixmap(16, 16).toImage());
    button->SetTabStop(true);
    button->SetFlatButton(true);
    button->setToolTip(hint);
    button->setFixedSize(26, 25);
    return button;
}
