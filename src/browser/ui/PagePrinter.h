#pragma once
// Printing a web page onto a printer. The engine prints a page into PDF
// bytes (QWebEnginePage::printToPdf, in the background); these are then
// drawn onto the printer page by page, each page framed by a header (the
// page's title and "Page n of m") and a footer (its address and the date),
// as printed pages of a browser carry them. The same drawing serves the
// print preview, so what the preview shows is what prints.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QPrinter;

struct TPrintFrame {
    QString Title;   // left in the header
    QString Address; // left in the footer
    QDateTime When;  // right in the footer
};

// While it lives the printer draws on the whole paper: the engine laid the
// page out inside the margins already, and the header and footer go into
// them. It must outlive every drawing of the pages (a preview lays its
// pages out after they are drawn).
class TFullPagePrinting {
public:
    explicit TFullPagePrinting(QPrinter& printer);
    ~TFullPagePrinting();
    TFullPagePrinting(const TFullPagePrinting&) = delete;
    TFullPagePrinting& operator=(const TFullPagePrinting&) = delete;

private:
    QPrinter& Printer;
    bool WasFullPage;
};

// Draws the pages of pdf onto printer (drawing on the whole paper, see
// TFullPagePrinting), each scaled into the paper and
// centred, with the frame in the page's top and bottom margins. Returns the
// number of pages drawn: 0 when the bytes are no PDF with pages or the
// printer could not be started. The pages are drawn as pictures of dpi
// dots per inch: the engine's pages are pictures when they print, too.
int PaintPrintedPages(const QByteArray& pdf, QPrinter& printer, const TPrintFrame& frame, int dpi);

// The resolutions the pages are drawn in: sharp on paper (an A4 page stays
// near 15 MB while it is drawn), and lighter for the preview, which holds
// every page at once.
inline constexpr int PrintDpi = 200;
inline constexpr int PreviewDpi = 110;

// The header's right-hand text.
QString PrintPageNumberText(int page, int pages);
