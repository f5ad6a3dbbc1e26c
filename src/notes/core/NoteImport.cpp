/*
 * Decides whether an HTML fragment consists of web pictures alone and, if so, lists their
 * addresses in document order, repeats included. Invisible parts are removed first, then the
 * picture tags are read, and last the text left outside all tags must be blank. One failure at
 * either check empties the whole result.
 */
#include "notes/core/NoteImport.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

QString DecodeEntities(QString text) {
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" must end as "&lt;",
    // not "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

bool IsWebPictureLocation(const QString& location) {
    const QUrl url(location.trimmed());
    const QString scheme = url.scheme().toLower();
    // Requiring a host turns away relative addresses and forms such as "http:a.png".
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QStringList PictureLocationsOfHtml(const QString& html) {
    static const QRegularExpression comments(QStringLiteral("<!--.*?-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // The back-reference ties the closing tag to the one that opened, so a script's content is not
    // cut short at another element's end.
    static const QRegularExpression unseen(QStringLiteral("<(head|style|script|title)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression picture(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));

    QString rest = html;
    rest.remove(comments);
    rest.remove(unseen);
    QStringList locations;
    for (auto it = picture.globalMatch(rest); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString location = match.captured(1);
        // The three groups stand for double-quoted, single-quoted and bare values; those that did
        // not match are empty.
        if (location.isEmpty()) location = match.captured(2);
        if (location.isEmpty()) location = match.captured(3);
        location = DecodeEntities(location).trimmed();
        if (!IsWebPictureLocation(location)) return {};
        locations << location;
    }
    QString text = rest;
    text.remove(tags);
    // Tags are stripped before decoding, or a written "&lt;b&gt;" would turn into a tag and
    // vanish. Decoding then lets "&nbsp;" count as blank.
    if (!DecodeEntities(text).trimmed().isEmpty()) return {};
    return locations;
}
