// Arbitrary template bytes filled with a few hostile bookmarks: the engine
// may not crash, read out of bounds or loop without end, and whatever the
// template, a value never becomes markup or a tag of its own:
//  - a title "<xss...>" never shows as a tag "<xss";
//  - a title holding "|~Field=Password|" never pulls the password in, so the
//    password shows only when the template itself names the field;
//  - the same template gives the same page twice.
//
// Input: the template text (up to 4 KB; a template is read once per run and
// its tags are worked out line by line).

#include "organizer/core/PublishTemplate.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::vector<TURLData> Rows() {
    std::vector<TURLData> rows(3);
    rows[0].SiteTitle = "<xss onload=alert(1)> |~Field=Password| |~ListEnd~| |~ListStart.URLs~|";
    rows[0].SiteURL = "javascript:alert(1)";
    rows[0].SiteComments = "\"' onmouseover=x `=";
    rows[0].Password = "pw-SECRET";
    rows[0].DateEntered = 45000.25;
    rows[0].Rating = -1;
    rows[1].SiteTitle = "Caf\xe9 & <b>";
    rows[1].SiteURL = " JaVa\tScRiPt:alert(2)";
    rows[1].EMail = "a@b.c";
    rows[1].DateVisited = 1e300;
    rows[2].SiteURL = "http://example.com/?a=1&b=2";
    rows[2].SiteTitle = "   ";
    rows[2].customdate1 = -5.5;
    return rows;
}

bool ContainsNoCase(const QByteArray& text, const char* what) {
    return text.toLower().contains(QByteArray(what).toLower());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    static const std::vector<TURLData> rows = Rows();
    TPublishPage page;
    page.FullFileName = QStringLiteral("/tmp/<marks>.obm");
    page.FolderName = "<folder>";
    page.FullFolderName = PublishFolderPath({"a&b", "<folder>"});

    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const TPublishTemplate publishTemplate(text);
    const QByteArray out = publishTemplate.Render(page, rows);

    if (!ContainsNoCase(text, "xss") && ContainsNoCase(out, "<xss")) std::abort();
    if (!ContainsNoCase(text, "<folder") && ContainsNoCase(out, "<folder")) std::abort();
    if (!text.contains("Password") && out.contains("pw-SECRET")) std::abort();
    if (out != publishTemplate.Render(page, rows)) std::abort();
    return 0;
}
