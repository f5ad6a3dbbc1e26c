/*
 * Derives site roots and icon file names by cutting text alone, without parsing or checking the
 * address. SiteRootURL comes first in both namespace helpers, so pages that differ only in their
 * path give one result. The stem then drops the characters that have no place in the file name.
 */
#include "browser/core/SiteIcons.h"

#include <QRegularExpression>

QString SiteRootURL(const QString& url) {
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch scheme = schemeRe.match(url);
    if (scheme.hasMatch() && scheme.captured(1).compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        // Only http is implied; any other scheme stays in front of its host,
        // so a secure site's root is still a secure address.
        QString rest = url.mid(scheme.capturedLength());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash >= 0) rest.truncate(slash);
        return scheme.captured(0) + rest;
    }
    QString rest = url;
    rest.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) rest.truncate(slash);
    return QStringLiteral("http://") + rest;
}

QString FaviconFileStem(const QString& url) {
    QString text = url;
    text.remove(QStringLiteral("http://"), Qt::CaseSensitive);
    text.remove(QStringLiteral("/favicon.ico"), Qt::CaseSensitive);
    QString stem;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'.' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            stem.append(c);
    }
    return stem;
}

namespace SiteIcons {

QString IconFileName(const QString& address) {
    return FaviconFileStem(SiteRootURL(address)) + QStringLiteral(".ico");
}

QString DomainOfURL(const QString& address) {
    return SiteRootURL(address) + QLatin1Char('/');
}

} // namespace SiteIcons
