/*
 * Builds the HTML page that shows one bookmark. BuildHtml writes the optional thumbnail, then
 * groups of labelled rows with a separator after each group that has rows, and the description
 * last. Record bytes become Unicode in Field and are then escaped by EscapeHtml, Link or
 * DescriptionToHtml. AddRow escapes nothing itself, so a value must be ready HTML before it gets
 * there.
 */
#include "URLDetailsHtml.h"

#include "base/DateFunctions.h"
#include "platform/AnsiCodec.h"

namespace URLDetails {

namespace {

// A complete table row across both columns, so it may only be added between rows of the inner
// table.
const QString Separator = QStringLiteral("<tr><td bgcolor=#999999 colspan=\"2\" height=\"1\"></td></tr>");

// One labelled row: the label in its colour, the value already as HTML.
void AddRow(QString& html, const char* labelColour, const QString& label, const QString& valueHtml) {
    // Label and value go in unchanged: a raw value passed here would be read as markup.
    html += QStringLiteral("<tr><td width=\"85\" align=\"right\" valign=\"middle\"><font color=") +
            QLatin1String(labelColour) + u'>' + label + QStringLiteral("&nbsp;</font></td>");
    html += QStringLiteral("<td align=\"left\" valign=\"middle\"><font color=#000000>") + valueHtml +
            QStringLiteral("</font></td></tr>");
}

// A link whose target and text are given; plain text when the target may
// not be opened from the pane.
QString Link(const QString& target, const QString& text) {
    // The scheme decides: a target such as "javascript:" leaves only the escaped text, with
    // nothing to click.
    if (!IsLinkableAddress(target)) return EscapeHtml(text);
    return QStringLiteral("<a href=\"") + EscapeHtml(target) + QStringLiteral("\">") + EscapeHtml(text) +
           QStringLiteral("</a>");
}

QString Field(const QByteArray& bytes) {
    return AnsiCodec::ToUnicode(bytes);
}

} // namespace

// Works in one pass over the source, so the ampersand of an entity just written is not escaped
// again. Text that is already escaped would be, so call it once for a value. Both quote characters
// are covered, which lets Link use the result inside a quoted attribute.
QString EscapeHtml(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DescriptionToHtml(const QString& text) {
    // Escaping comes first, as it leaves CR and LF alone; done afterwards it would turn the break
    // tags added below into visible text.
    const QString escaped = EscapeHtml(text);
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c == u'\r') {
            out += QStringLiteral("<br>");
            // CR LF is one line end, so its LF is skipped. CR LF LF gives two breaks, and a lone
            // CR or LF gives one.
            if (i + 1 < escaped.size() && escaped.at(i + 1) == u'\n') ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("<br>");
        } else {
            out += c;
        }
    }
    return out;
}

bool IsLinkableAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
        const QLatin1String prefix(scheme);
        // The address must be longer than the prefix: "mailto:" alone has 7 characters and is
        // refused, "mailto:a" has 8 and passes. Blanks around the address do not count, nor does
        // the case of the scheme.
        if (trimmed.size() > prefix.size() && trimmed.startsWith(prefix, Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString BuildHtml(const TURLData& row, const TOptions& options, const TFormatSettings& fs) {
    QString html = QStringLiteral(
        "<HTML><HEAD></HEAD><BODY bgcolor=#FFFFFF leftmargin=5 topmargin=0 rightmargin=5 bottommargin=5>");
    const QString image =
        QStringLiteral("<img src=\"") + QLatin1String(ThumbnailName) + QStringLiteral("\" border=\"1\">");
    // Remembers that the details sit inside a cell of an outer table, which has to be closed at
    // the end.
    bool outerTable = false;
    if (options.ShowThumbnail) {
        // View 0 puts the picture in a column to the left of the details, with a thin grey line
        // between them; the other views put it above the details.
        if (options.CurrentViewIndex == 0) {
            html +=
                QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"4\" cellpadding=\"0\">") +
                QStringLiteral("<tr>") + QStringLiteral("<td valign=top width=1>") + image +
                QStringLiteral("</td>") + QStringLiteral("<td bgcolor=#999999 width=\"1\">") +
                QStringLiteral("</td>") + QStringLiteral("<td>");
            outerTable = true;
        } else {
            html += image;
        }
    }
    html += QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\">");

    // Tells whether the current group has produced a row, so that a group with all its options off
    // leaves no stray separator. It is reset before each group.
    bool written = false;
    if (options.ShowSiteURL) {
        const QString url = Field(row.SiteURL);
        AddRow(html, "#800000", QStringLiteral("URL:"), Link(url, url));
        written = true;
    }
    if (options.ShowSiteTitle) {
        // The title is the bookmark's name, and a click on it opens the
        // bookmark: a title that is no address of its own goes to the
        // bookmark's address, which is all the pane may open.
        const QString title = Field(row.SiteTitle);
        // When neither the title nor the bookmark's address can be linked, Link writes the title
        // as plain text.
        AddRow(html, "#800000", QStringLiteral("Title:"),
               Link(IsLinkableAddress(title) ? title : Field(row.SiteURL), title));
        written = true;
    }
    if (options.ShowContactEMail) {
        const QString address = Field(row.EMail);
        // The prefix is added to the target only, so a bare address passes the scheme check while
        // the text shown stays as stored.
        AddRow(html, "#800000", QStringLiteral("E-mail:"),
               address.trimmed().isEmpty() ? EscapeHtml(address)
                                           : Link(QStringLiteral("mailto:") + address, address));
        written = true;
    }
    if (options.ShowContactName) {
        AddRow(html, "#800000", QStringLiteral("Contact:"), EscapeHtml(Field(row.ContactName)));
        written = true;
    }
    if (written) html += Separator;

    written = false;
    if (options.ShowUserName) {
        AddRow(html, "#FF0000", QStringLiteral("User Name:"), EscapeHtml(Field(row.Username)));
        written = true;
    }
    if (options.ShowPassword) {
        const QString password = Field(row.Password);
        AddRow(html, "#FF0000", QStringLiteral("Password:"),
               options.WantHiddenPasswords ? QString(password.size(), u'*') : EscapeHtml(password));
        written = true;
    }
    if (options.ShowPasswordReference) {
        AddRow(html, "#FF0000", QStringLiteral("Reference:"), EscapeHtml(Field(row.Username2)));
        written = true;
    }
    if (written) html += Separator;

    written = false;
    if (options.ShowDateSubmitted) {
        // The date text depends on the caller's format settings, so it is escaped like any other
        // value.
        AddRow(html, "#990099", QStringLiteral("Date Added:"),
               EscapeHtml(FormatDateTimeStyle(1, row.DateEntered, fs)));
        written = true;
    }
    if (options.ShowDateLastVisit) {
        AddRow(html, "#990099", QStringLiteral("Last Visited:"),
               EscapeHtml(FormatDateTimeStyle(1, row.DateVisited, fs)));
        written = true;
    }
    if (written) html += Separator;

    // Spans both columns instead of using AddRow, and keeps the line breaks of the stored text.
    if (options.ShowDescription)
        html += QStringLiteral("<tr><td colspan=\"2\" align=\"left\" valign=\"middle\"><FONT "
                               "color=#9900CC><B>Description:</B></FONT><br>") +
                DescriptionToHtml(Field(row.SiteComments)) + QStringLiteral("</td></tr>");

    html += QStringLiteral("</table>");
    // Closes cell, row and table in the reverse of the order they were opened, after the inner
    // table has ended.
    if (outerTable) html += QStringLiteral("</td>") + QStringLiteral("</tr>") + QStringLiteral("</table>");
    html += QStringLiteral("</BODY></HTML>");
    return html;
}

} // namespace URLDetails
