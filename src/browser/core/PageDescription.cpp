/*
 * Turns a page description into the rows of three lists and sorts those rows by column. The row
 * builders walk the images or links in document order, skip entries without a usable address and
 * shorten texts with Cut. The address helpers build on each other: RowFileName trims what
 * UrlFileName finds, and FileExtension reads the type from that. The sort functions share
 * StableSort and CompareAscii, and leave the rows alone when the matching ColumnSorts check
 * refuses the column.
 */
#include "browser/core/PageDescription.h"

#include <algorithm>

namespace PageProperties {

namespace {

// Counts UTF-16 units. When the cut would fall inside a surrogate pair, the first half is dropped
// too, so a limit of 250 can give 249.
QString Cut(const QString& text, int count) {
    QString cut = text.left(count);
    if (cut.size() < text.size() && !cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    return cut;
}

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Descending order swaps the arguments instead of reversing the result, so rows that compare equal
// keep their earlier order in both directions.
template <typename TRow, typename TLess> void StableSort(QList<TRow>& rows, bool ascending, TLess less) {
    std::stable_sort(rows.begin(), rows.end(), [&](const TRow& a, const TRow& b) {
        return ascending ? less(a, b) : less(b, a);
    });
}

} // namespace

// Compares UTF-16 units, not numbers or language rules: "img10" sorts before "img2", since "1" is
// below "2". When one text begins with the other, the shorter comes first.
int CompareAscii(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = AsciiLower(a[i].unicode()), y = AsciiLower(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString UrlFileName(const QString& url) {
    QString text = url;
    text.replace(u'/', u'\\');
    const qsizetype cut = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u':'));
    return text.mid(cut + 1);
}

QString RowFileName(const QString& url) {
    const QString name = UrlFileName(url);
    const qsizetype query = name.indexOf(u'?');
    return query < 0 ? name : name.left(query);
}

QString FileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QList<TPageImageRow> ImageRows(const TPageDescription& page) {
    QList<TPageImageRow> rows;
    for (const TPageImage& image : page.Images) {
        if (image.Src.isEmpty()) continue;
        // The values are matched to the fields by position, so this order must follow the
        // declaration of TPageImageRow.
        rows.append({Cut(image.Src, 250), image.FileSize, image.Width, image.Height, Cut(image.Alt, 125)});
    }
    return rows;
}

QList<TPageLinkRow> LinkRows(const TPageDescription& page) {
    QList<TPageLinkRow> rows;
    for (const TPageLink& link : page.Links) {
        if (link.Href.isEmpty()) continue;
        // The type is read from the shortened address, so it agrees with the URL the row shows.
        const QString url = Cut(link.Href, 250);
        rows.append({url, Cut(FileExtension(RowFileName(url)), 64), Cut(link.Text, 250)});
    }
    return rows;
}

QList<TDownloadRow> DownloadRows(const TPageDescription& page) {
    QList<TDownloadRow> rows;
    for (const TPageLink& link : page.Links) {
        if (UrlFileName(link.Href).isEmpty()) continue;
        TDownloadRow row;
        row.URL = Cut(link.Href, 250);
        row.FileName = RowFileName(row.URL);
        row.Type = Cut(FileExtension(row.FileName), 64);
        row.Text = Cut(link.Text, 250);
        rows.append(row);
    }
    return rows;
}

QString SourceText(const QByteArray& source) {
    if (source.isEmpty() || source.size() >= MaxSourceBytes) return QString();
    QString text = QString::fromUtf8(source);
    // Pairs go first; otherwise the "\r" of each "\r\n" would become a line break of its own and
    // double the lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString ImageFileSizeText(qint64 size) {
    return size < 0 ? QString() : QString::number(size) + QStringLiteral(" b");
}

qint64 ImageFileSizeFromText(const QString& text) {
    if (text.isEmpty()) return -1;
    bool number = false;
    const qint64 size = text.trimmed().toLongLong(&number);
    // Negative numbers also give 0, which keeps -1 for the empty text alone: " 1234 " gives 1234,
    // "-5" gives 0.
    return number && size >= 0 ? size : 0;
}

bool ImageColumnSorts(int column) {
    return column >= 1 && column <= 5;
}
bool LinkColumnSorts(int column) {
    return column == 1 || column == 2;
}
bool DownloadColumnSorts(int column) {
    return column >= 1 && column <= 4;
}

void SortImageRows(QList<TPageImageRow>& rows, int column, bool ascending) {
    if (!ImageColumnSorts(column)) return;
    StableSort(rows, ascending, [column](const TPageImageRow& a, const TPageImageRow& b) {
        switch (column) {
        case 1:
            return CompareAscii(a.URL, b.URL) < 0;
        case 2:
            return a.Height < b.Height;
        case 3:
            return a.Width < b.Width;
        case 4:
            return a.FileSize < b.FileSize;
        // Column 5, the only one left after the check above.
        default:
            return CompareAscii(a.AltText, b.AltText) < 0;
        }
    });
}

void SortLinkRows(QList<TPageLinkRow>& rows, int column, bool ascending) {
    if (!LinkColumnSorts(column)) return;
    StableSort(rows, ascending, [column](const TPageLinkRow& a, const TPageLinkRow& b) {
        return CompareAscii(column == 1 ? a.URL : a.Type, column == 1 ? b.URL : b.Type) < 0;
    });
}

void SortDownloadRows(QList<TDownloadRow>& rows, int column, bool ascending) {
    if (!DownloadColumnSorts(column)) return;
    // Returns a reference so that no string is copied for each comparison.
    const auto key = [column](const TDownloadRow& row) -> const QString& {
        switch (column) {
        case 1:
            return row.URL;
        case 2:
            return row.FileName;
        case 3:
            return row.Type;
        default:
            return row.Text;
        }
    };
    StableSort(rows, ascending,
               [&key](const TDownloadRow& a, const TDownloadRow& b) { return CompareAscii(key(a), key(b)) < 0; });
}

} // namespace PageProperties
