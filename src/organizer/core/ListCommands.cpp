/*
 * Turns bookmark records into what the list's commands act on. LaunchTarget decodes an address,
 * sorts it into web, mail or file, and gives back a failure sentence for the rest. For printing,
 * PrintRow decodes a record and PrintLines lays the decoded rows out as text lines, passing the
 * comments through WrapText. The functions share no state, but PrintRow has to come before
 * PrintLines, which works on decoded text.
 */
#include "ListCommands.h"

#include "base/ExternalBrowsers.h"
#include "platform/AnsiCodec.h"

namespace ListCommands {

TResult<TLaunchTarget> LaunchTarget(const QByteArray& siteURL) {
    const QString text = AnsiCodec::ToUnicode(siteURL).trimmed();
    if (text.isEmpty()) return TFailure(QStringLiteral("This bookmark has no address to open."));
    TLaunchTarget target;
    // Web and mail addresses are tried first; what this classification turns down is then read as
    // a file URL.
    const TExternalAddress address = ClassifyExternalAddress(text);
    if (address.Kind != TExternalAddressKind::eakNone) {
        target.Kind = address.Kind == TExternalAddressKind::eakMail ? TLaunchKind::lkMail : TLaunchKind::lkWeb;
        target.Address = address.Text;
        return target;
    }
    const QUrl url(text, QUrl::StrictMode);
    // A file URL that yields no local path is refused in the same way as an unknown scheme.
    if (url.isValid() && url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0 &&
        !url.toLocalFile().isEmpty()) {
        target.Kind = TLaunchKind::lkFile;
        target.File = url;
        return target;
    }
    return TFailure(QStringLiteral("The address \"") + text +
                    QStringLiteral("\" cannot be opened.\n\nOrvelle opens web addresses (http, https and ftp), "
                                   "file addresses and e-mail addresses only."));
}

// The width has to be at least 1: each pass must take a character off rest, or the loop would not
// end. An empty paragraph still gives one empty line.
QStringList WrapText(const QString& text, int width) {
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const auto isBreak = [](QChar c) { return c == u' ' || c == u'-' || c == u'\t'; };
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString rest = paragraph;
        // With width 10, "hello wonderful" has its last break at index 5, so cut is 6: "hello" is
        // written once its blank is chopped, and "wonderful" fits as the last line.
        while (rest.size() > width) {
            // The last break within the width: the line ends after it.
            int cut = -1;
            for (int i = width - 1; i >= 0; --i)
                if (isBreak(rest[i])) {
                    cut = i + 1;
                    break;
                }
            if (cut <= 0) cut = width;
            QString line = rest.left(cut);
            while (line.endsWith(u' ') || line.endsWith(u'\t'))
                line.chop(1);
            lines << line;
            rest = rest.mid(cut);
            while (rest.startsWith(u' '))
                rest.remove(0, 1);
        }
        lines << rest;
    }
    return lines;
}

QStringList PrintLines(const std::vector<TPrintRow>& rows, const QString& date) {
    const QString rule(PrintLineWidth, QLatin1Char('-'));
    QStringList lines;
    lines << QStringLiteral("Orvelle - List of Bookmarks - ") + date << rule;
    for (const TPrintRow& row : rows) {
        // Titles and addresses are not wrapped, so their lines can be longer than the rule.
        if (!row.Title.isEmpty()) lines << QStringLiteral("Title: \t") + row.Title;
        if (!row.URL.isEmpty()) lines << QStringLiteral("URL: \t") + row.URL;
        if (!row.Comments.isEmpty()) lines << QStringLiteral("Comments:") << WrapText(row.Comments);
        lines << rule;
    }
    lines << QString() << QStringLiteral("Total number of bookmarks: \t") + QString::number(rows.size());
    return lines;
}

TPrintRow PrintRow(const TURLData& row) {
    return {AnsiCodec::ToUnicode(row.SiteTitle), AnsiCodec::ToUnicode(row.SiteURL),
            AnsiCodec::ToUnicode(row.SiteComments)};
}

} // namespace ListCommands
