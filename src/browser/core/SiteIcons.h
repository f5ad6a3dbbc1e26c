#pragma once
// Names derived from a page's address: its site root (the scheme and host,
// without a path) and the stem of the site-icon file cached for it in the
// "favicons" folder.

#include <QString>

// "http://" followed by the host part of the address: every "http://" (any
// case) is removed and the rest is cut before its first "/". An address with
// another scheme ("https://", "ftp://", ...) keeps that scheme in front of
// its host.
QString SiteRootURL(const QString& url);

// The cache file stem of a site: every "http://" and "/favicon.ico" (exact
// case) removed, then only ".", digits and ASCII letters kept. A site root
// and the site root followed by "/favicon.ico" give the same stem.
QString FaviconFileStem(const QString& url);

namespace SiteIcons {
// The site-icon file name shown beside an address: the stem of its site root
// and ".ico".
QString IconFileName(const QString& address);
// "Domain of URL" in the address box's menu.
QString DomainOfURL(const QString& address);
} // namespace SiteIcons
