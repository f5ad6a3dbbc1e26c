#pragma once
// "Internet Settings": the built-in browser's own internet options, in place
// of the desktop's (which this platform does not have): the home page that
// "Home" and "New Home Page" load, and deleting the browsing history the web
// engine keeps (its cache, cookies and visited links). The proxy is the
// desktop's and is not set here.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TInternetSettingsForm : public QDialog {
    Q_OBJECT
public:
    // homePage: the present setting; currentPage: the active page's address
    // ("Use &Current"), empty without a page.
    TInternetSettingsForm(const QString& homePage, const QString& currentPage, QWidget* parent = nullptr);

    // The home page as accepted: trimmed, "about:blank" for an empty box.
    QString HomePage() const;
    // Deletes the browsing history; the dialog says when it is done. Without
    // it the button is disabled.
    std::function<void()> DeleteBrowsingHistory;

    QLineEdit* HomePageEdit;
    QPushButton* UseCurrentButton;
    QPushButton* UseBlankButton;
    QPushButton* DeleteHistoryButton;
    QLabel* HistoryStatus;
    QPushButton* OkButton;
    QPushButton* CancelButton;

public slots:
    void accept() override; // refuses a home page that is no address, with a message

protected:
    void showEvent(QShowEvent* event) override;
};
