#pragma once
// The details pane: a read-only rich-text view of one bookmark's page (see
// organizer/core/URLDetailsHtml.h). The only resource it ever loads is the
// thumbnail the page names "imgthumb"; links are not followed by the view
// itself but handed to the window.

#include <QImage>
#include <QTextBrowser>

class TDetailsBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TDetailsBrowser(QWidget* parent = nullptr);

    // Shows a page with the thumbnail it may name (null: none).
    void ShowPage(const QString& html, const QImage& thumbnail);
    void ClearPage();
    const QImage& Thumbnail() const { return FThumbnail; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QImage FThumbnail;
};
