#pragma once
// The start-mode window: at every start, until the user switches it off, it
// asks whether Orvelle runs as a bookmark manager alone or together with its
// built-in browser. Its result is 6 (manager alone), 7 (manager and browser)
// or 2 (close Orvelle, also the close box).

#include <QDialog>

class QCheckBox;
class QPushButton;
#include "controls/MFButton.h"
class QTabWidget;

class TStartmodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TStartmodeForm(QWidget* parent = nullptr);

    bool AlwaysShow() const;

    QTabWidget* PageControl;
    // The two large picture buttons; Enter clicks the first unless the
    // second has the focus.
    TMFButton* ManagerButton;           // "Bookmark Manager", the default
    TMFButton* ManagerAndBrowserButton; // "Bookmark Manager and Browser"
    QCheckBox* AlwaysShowCheck;
    QPushButton* TeButton1;   // "&Help"
    QPushButton* CloseButton; // "&Close Orvelle"

public slots:
    void reject() override;

private:
    void TeButton1Click();
};
