#include "UrlFunctions.h"

#include "FastStrings.h"

namespace {

bool StartsWithNoCase(const QByteArray& text, const QByteArray& prefix) {
    // With the text cut to the prefix's length, a match can only lie at position 1.
    return text.size() >= prefix.size() && TextPosNoCase(text.left(prefix.size()), prefix) == 1;
}

} // namespace

void SplitURL(const QByteArray& url, QByteArray& protocol, QByteArray& user, QByteArray& password,
              QByteArray& host, QByteArray& port, QByteArray& path) {
    protocol.clear();
    user.clear();
    password.clear();
    host.clear();
    port.clear();
    path.clear();
    if (url.isEmpty()) return;

    QByteArray rest;
    const qsizetype marker = url.indexOf("://");
    if (marker >= 0) {
        protocol = url.left(marker);
        rest = url.mid(marker + 3);
    } else if (url.startsWith('/')) {
        protocol = "http";
        if (url.size() > 1 && url.at(1) != '/') {
            path = url;
            return;
        }
        rest = url.mid(1);
    } else if (StartsWithNoCase(url, "http:")) {
        protocol = "http";
        // One slash or none after "http:" means there is no host: "http:/x.htm" gives only the
        // path "/x.htm".
        if (url.size() > 6 && url.at(6) != '/') {
            path = url.mid(5);
            return;
        }
        rest = url.mid(6);
    } else if (StartsWithNoCase(url, "mailto:")) {
        protocol = "mailto";
        rest = url.mid(url.indexOf(':') + 1);
    } else {
        rest = url;
    }

    const qsizetype slash = rest.indexOf('/');
    QByteArray authority = rest;
    if (slash >= 0) {
        path = rest.mid(slash);
        authority = rest.left(slash);
    }

    const qsizetype colon = authority.lastIndexOf(':');
    const qsizetype at = authority.lastIndexOf('@');
    if (colon < 0 && at < 0) {
        host = authority;
        return;
    }
    // A colon after the last "@" starts the port; one before it belongs to the user and password.
    if (colon > at) {
        port = authority.mid(colon + 1);
        host = authority.mid(at + 1, colon - at - 1);
        if (at < 0) return;
    } else {
        host = authority.mid(at + 1);
    }

    // An "@" is certain to exist here, as the cases without one have returned. The first colon
    // splits, so a password may contain colons.
    const QByteArray userInfo = authority.left(at);
    const qsizetype separator = userInfo.indexOf(':');
    if (separator >= 0) {
        user = userInfo.left(separator);
        password = userInfo.mid(separator + 1);
    } else {
        user = userInfo;
    }
}
