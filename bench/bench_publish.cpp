// Publishing 100,000 bookmarks through a table template, beside a baseline
// measured in the same run: plain QByteArray appends of the very bytes the
// page is made of (each row's finished text), so the ratio shows what the
// template engine costs on top of copying the page's bytes at all.
//
// Two templates: one with two date fields per row (dates are formatted with
// the user's month and day names, the dearest values), one with texts and
// numbers only.

#include "organizer/core/PublishTemplate.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <vector>

namespace {

constexpr int RowCount = 100000;

const char* const TemplateWithDates =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>|~Field=FolderName|</title></head>\n"
    "<body><h1>|~Field=FolderName|</h1><p>|~Field=FullFolderName|</p>\n<table>\n"
    "|~ListStart.URLs~|\n"
    "  <tr>\n"
    "    <td class=\"num\">|~Field=ItemNum|</td>\n"
    "    <td><a href=\"|~Field=SiteURL|\">|~Field=SiteTitle|</a>\n"
    "      <span class=\"url\">|~Field=SiteURL|</span>\n"
    "      <p class=\"comments\">|~Field=SiteComments|</p></td>\n"
    "    <td class=\"rating\">|~Field=Rating|</td>\n"
    "    <td class=\"date\">|~Field=DateEntered|</td>\n"
    "    <td class=\"date\">|~Field=DateVisited|</td>\n"
    "  </tr>\n"
    "|~ListEnd~|\n"
    "</table><footer>|~Field=FileName|</footer></body></html>\n";

const char* const TemplateWithoutDates =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>|~Field=FolderName|</title></head>\n"
    "<body><h1>|~Field=FolderName|</h1><p>|~Field=FullFolderName|</p>\n<table>\n"
    "|~ListStart.URLs~|\n"
    "  <tr>\n"
    "    <td class=\"num\">|~Field=ItemNum|</td>\n"
    "    <td><a href=\"|~Field=SiteURL|\">|~Field=SiteTitle|</a>\n"
    "      <span class=\"url\">|~Field=SiteURL|</span>\n"
    "      <p class=\"comments\">|~Field=SiteComments|</p></td>\n"
    "    <td class=\"rating\">|~Field=Rating|</td>\n"
    "    <td class=\"visits\">|~Field=NumOfVisits|</td>\n"
    "    <td class=\"mail\">|~Field=EMail|</td>\n"
    "  </tr>\n"
    "|~ListEnd~|\n"
    "</table><footer>|~Field=FileName|</footer></body></html>\n";

const std::vector<TURLData>& Rows() {
    static const std::vector<TURLData> rows = [] {
        QRandomGenerator random(7);
        std::vector<TURLData> result(RowCount);
        for (int i = 0; i < RowCount; ++i) {
            TURLData& row = result[size_t(i)];
            row.SiteURL = "https://www.example" + QByteArray::number(i) +
                          ".com/path/index.html?q=" + QByteArray::number(random.bounded(100000)) + "&lang=en";
            row.SiteTitle = "Example page number " + QByteArray::number(i) + " - News & Caf\xe9 <Reviews>";
            row.SiteComments =
                "A description of the page as its site gives it, with a few words more to make it "
                "as long as real ones are.";
            row.EMail = "contact@example.org";
            row.Rating = int(random.bounded(101)) - 1;
            row.NumOfVisits = int(random.bounded(500));
            row.DateEntered = 40000 + random.bounded(5000);
            row.DateVisited = random.bounded(2) ? 0.0 : 44000 + random.bounded(1000);
        }
        return result;
    }();
    return rows;
}

TPublishPage Page() {
    TPublishPage page;
    page.FullFileName = QStringLiteral("/home/user/Bookmarks.obm");
    page.FolderName = "Reading list";
    page.FullFolderName = PublishFolderPath({"Projects", "Reading list"});
    return page;
}

// The page cut into the pieces a plain builder would append: the head, every
// row's finished text, the tail.
struct TPieces {
    QByteArray Head;
    std::vector<QByteArray> RowTexts;
    QByteArray Tail;
    qsizetype Size = 0;
};

TPieces PiecesOf(const char* templateText) {
    const TPublishTemplate publishTemplate{QByteArray(templateText)};
    TPieces pieces;
    const QByteArray empty = publishTemplate.Render(Page(), {});
    const qsizetype split = empty.indexOf("</table>"); // where the rows go
    pieces.Head = empty.left(split);
    pieces.Tail = empty.mid(split);
    const auto& rows = Rows();
    pieces.RowTexts.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // A one-row render holds head + row + tail; the row is what lies between.
        const QByteArray one = publishTemplate.Render(Page(), {rows[i]});
        QByteArray row = one.mid(pieces.Head.size(), one.size() - pieces.Head.size() - pieces.Tail.size());
        // Item numbers count from 0 in every one-row render; the full page
        // numbers rows in order, so put the row's own number in.
        row.replace("<td class=\"num\">0</td>",
                    "<td class=\"num\">" + QByteArray::number(qsizetype(i)) + "</td>");
        pieces.RowTexts.push_back(row);
    }
    pieces.Size = pieces.Head.size() + pieces.Tail.size();
    for (const QByteArray& row : pieces.RowTexts)
        pieces.Size += row.size();
    return pieces;
}

void Baseline(benchmark::State& state, const char* templateText) {
    const TPieces pieces = PiecesOf(templateText);
    // The pieces do make the page the engine writes.
    QByteArray check = pieces.Head;
    for (const QByteArray& row : pieces.RowTexts)
        check.append(row);
    check.append(pieces.Tail);
    if (check != TPublishTemplate(QByteArray(templateText)).Render(Page(), Rows())) {
        state.SkipWithError("the baseline's pieces differ from the published page");
        return;
    }
    // One buffer for every round, so neither side pays for fresh pages of
    // memory (which dominates on virtual machines) and both copy bytes only.
    QByteArray out;
    out.reserve(pieces.Size);
    for (auto _ : state) {
        out.resize(0);
        out.append(pieces.Head);
        for (const QByteArray& row : pieces.RowTexts)
            out.append(row);
        out.append(pieces.Tail);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * pieces.Size);
}

void Publish(benchmark::State& state, const char* templateText) {
    const auto& rows = Rows();
    const TPublishPage page = Page();
    QByteArray out;
    for (auto _ : state) {
        // The template is read inside the loop, as every publishing run does.
        const TPublishTemplate publishTemplate{QByteArray(templateText)};
        out.resize(0);
        publishTemplate.RenderTo(out, page, rows);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}

void BM_AppendBaseline_WithDates(benchmark::State& state) {
    Baseline(state, TemplateWithDates);
}
void BM_Publish_WithDates(benchmark::State& state) {
    Publish(state, TemplateWithDates);
}
void BM_AppendBaseline_TextsOnly(benchmark::State& state) {
    Baseline(state, TemplateWithoutDates);
}
void BM_Publish_TextsOnly(benchmark::State& state) {
    Publish(state, TemplateWithoutDates);
}

} // namespace

BENCHMARK(BM_AppendBaseline_WithDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Publish_WithDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendBaseline_TextsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Publish_TextsOnly)->Unit(benchmark::kMillisecond);
