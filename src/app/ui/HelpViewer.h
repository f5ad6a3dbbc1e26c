#pragma once
// The help window: the pages of the help folder shown in a window of their
// own, beside the program's other windows. One window serves every topic and
// is reused; links between the pages stay in it. It belongs to the window it
// was opened from: it shows above it, and a message box whose "&Help" opened
// it does not block it, so the help can be read while the box waits.

#include "app/core/HelpTopics.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

// Opens the page of a full topic address (HelpFilePath() + "::/" + a page
// path) in the help window. An empty address opens nothing.
void DisplayHelpTopic(const QString& topicAddress);

// Opens HelpFilePath() + "::/" + page. Always true.
bool ShowHelpTopic(const QString& page);

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    // The one help window, created on first use; Existing() creates none.
    static THelpViewer* Instance();
    static THelpViewer* Existing();

    // Shows the page of the topic address and brings the window forward,
    // above the window it was opened from. A page that cannot be found is
    // named plainly in the window.
    void ShowTopic(const QString& topicAddress);

    // The window the help window now belongs to; null when none.
    QWidget* Owner() const { return OwnerWidget; }

    // The file shown, or empty while the window tells of a missing page.
    QString CurrentFile() const { return ShownFile; }
    QString MissingPage() const { return MissingPagePath; }
    QTextBrowser* Browser() const { return PageView; }

private:
    THelpViewer();
    void ShowFile(const QString& filePath);
    void ShowMissing(const QString& helpFolder, const QString& pagePath);
    void LinkClicked(const QUrl& url);
    void SourceChanged(const QUrl& url);
    // Belongs to owner from now on: transient for it, and on top while it is.
    void AttachTo(QWidget* owner);

    QString HelpFolder;
    QString ShownFile;
    QString MissingPagePath;
    QTextBrowser* PageView;
    QToolButton* BackButton;
    QToolButton* ForwardButton;
    QPointer<QWidget> OwnerWidget;
};
