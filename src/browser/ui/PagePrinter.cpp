/*
 * Renders a PDF's pages to images, fits them onto the sheets and writes a text line into the top
 * and bottom margins. Sizes in points become device pixels through one factor taken from the
 * sheet's width. A TFullPagePrinting must be alive around the painting, since the positions count
 * from the paper's corner.
 */
#include "browser/ui/PagePrinter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

namespace {

// The right text keeps its full width and the left one gets the rest, less a gap of two M's. In a
// band 1000 wide, with 200 for the right text and 30 for the gap, the left is elided at 770.
void DrawFrameLine(QPainter& painter, const QRectF& band, const QString& left, const QString& right) {
    if (band.height() <= 0) return;
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal rightWidth = metrics.horizontalAdvance(right);
    const qreal leftWidth = std::max<qreal>(0, band.width() - rightWidth - metrics.horizontalAdvance(QStringLiteral("MM")));
    painter.drawText(QRectF(band.left(), band.top(), leftWidth, band.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(left, Qt::ElideRight, leftWidth));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, right);
}

} // namespace

TFullPagePrinting::TFullPagePrinting(QPrinter& printer) : Printer(printer), WasFullPage(printer.fullPage()) {
    Printer.setFullPage(true);
}

TFullPagePrinting::~TFullPagePrinting() {
    Printer.setFullPage(WasFullPage);
}

QString PrintPageNumberText(int page, int pages) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

int PaintPrintedPages(const QByteArray& pdf, QPrinter& printer, const TPrintFrame& frame, int dpi) {
    QByteArray bytes = pdf;
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly)) return 0;
    // Reads through device, which reads bytes, so it is declared last and destroyed first.
    QPdfDocument document;
    document.load(&device);
    const int pages = document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
    if (pages <= 0) return 0;

    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const QRectF paper = painter.viewport();
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QRectF paperPoints = layout.fullRect(QPageLayout::Point);
    // Device pixels per point: a sheet 600 points and 6000 pixels wide gives 10, so a margin of 36
    // points takes 360 pixels.
    const qreal scale = paperPoints.width() > 0 ? paper.width() / paperPoints.width() : 1;
    QFont font = painter.font();
    font.setPointSizeF(8);
    painter.setFont(font);
    const QRectF header(margins.left() * scale, 0, paper.width() - (margins.left() + margins.right()) * scale,
                        margins.top() * scale);
    const QRectF footer(header.left(), paper.height() - margins.bottom() * scale, header.width(),
                        margins.bottom() * scale);
    const QString date = QLocale().toString(frame.When, QLocale::ShortFormat);

    int drawn = 0;
    for (int page = 0; page < pages; ++page) {
        // begin() has opened the first sheet already. A refused new sheet ends the run with the
        // count so far.
        if (page > 0 && !printer.newPage()) break;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels((points * dpi / 72.0).toSize());
        const QImage image = document.render(page, pixels);
        // A page that fails to render still gets its frame and is counted.
        if (!image.isNull()) {
            // Scaled into the paper, keeping its shape, and centred.
            QSizeF target = points * scale;
            target.scale(paper.size(), Qt::KeepAspectRatio);
            const QRectF place(QPointF((paper.width() - target.width()) / 2, (paper.height() - target.height()) / 2),
                               target);
            painter.drawImage(place, image);
        }
        DrawFrameLine(painter, header, frame.Title, PrintPageNumberText(page + 1, pages));
        DrawFrameLine(painter, footer, frame.Address, date);
        ++drawn;
    }
    painter.end();
    return drawn;
}
