#include "DetailsBrowser.h"

#include "organizer/core/URLDetailsHtml.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

TDetailsBrowser::TDetailsBrowser(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    document()->setDefaultFont(font);
    // The page separates its groups with empty coloured cells one pixel
    // high; rich text would give an empty cell a whole line of the pane's
    // font, so those cells get a font of one pixel.
    document()->setDefaultStyleSheet(QStringLiteral("td[bgcolor] { font-size: 1px; }"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Link, Qt::blue);
    colours.setColor(QPalette::LinkVisited, Qt::blue);
    setPalette(colours);
}

namespace {

// The page asks for a one-pixel border round the picture, which rich text
// does not draw: the picture comes with it.
QImage Framed(const QImage& picture) {
    if (picture.isNull()) return picture;
    QImage framed(picture.width() + 2, picture.height() + 2, QImage::Format_RGB32);
    framed.fill(Qt::black);
    QPainter painter(&framed);
    painter.drawImage(1, 1, picture);
    return framed;
}

} // namespace

void TDetailsBrowser::ShowPage(const QString& html, const QImage& thumbnail) {
    FThumbnail = Framed(thumbnail);
    // The document asks for the picture again on every new page.
    document()->clear();
    setHtml(html);
    // Every page opens at its top left, whatever the last one showed.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void TDetailsBrowser::ClearPage() {
    FThumbnail = QImage();
    clear();
}

QVariant TDetailsBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource && name.toString() == QLatin1String(URLDetails::ThumbnailName) &&
        !FThumbnail.isNull())
        return FThumbnail;
    return {};
}
