#pragma once
// The About box: the product and its version, the maker's notices and web
// address, the machine's memory figures and the legal notice.

#include "base/FileFunctions.h"

#include <QDialog>
#include <functional>

class QLabel;
#include "controls/MFButton.h"
class QTabWidget;

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    // Fills the two memory figures.
    void ShowMemoryStatus(const TMemoryStatus& status);

    // Opens an address outside the program, as the desktop opens it. Tests
    // replace it so that nothing is opened.
    std::function<void(const QString& address)> ShellOpen;

    QTabWidget* PageControl1;
    QLabel* SidePicture;
    QLabel* ProductIcon;
    QLabel* ProductLabel;
    QLabel* WebLink;
    QLabel* TotalRamValue;
    QLabel* AvailRamValue;
    TMFButton* WebsiteButton;
    TMFButton* EmailButton;
    TMFButton* CloseButton; // Enter (unless another button has the focus) and Esc

private:
    void OpenMakerWebSite();
    void SendEmail();
};

// "&About Trel Orvelle": shows the About box owned by the owner.
void ShowAboutBox(QWidget* owner);
