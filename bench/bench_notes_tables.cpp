// A note holding tables: 40 tables of 25 rows and 4 columns between
// paragraphs, shown cell by cell in a text document beside
// QTextDocument::setHtml of the same tables into a document that, as an
// editor's does, has its layout (which lays the tables out), and committed
// back (cells read back from the shown document) beside the RVF writer
// alone.

#include "notes/core/NoteTextDocument.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_notes_tables";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

constexpr int TableCount = 40;
constexpr int Rows = 25;
constexpr int Cols = 4;

QString CellText(int t, int r, int c) {
    return QStringLiteral("table %1 row %2 column %3").arg(t).arg(r).arg(c);
}

// The note as its stored bytes read back, so every cell keeps the RVF it
// was read with, as in a note read from the notes file.
const TCustomRVData& TableNote() {
    static const TCustomRVData note = [] {
        TCustomRVData d;
        ResetNotesStyles(d.Styles);
        for (int t = 0; t < TableCount; ++t) {
            d.AddText(QStringLiteral("Paragraph before table %1").arg(t), 0, 0);
            auto table = std::make_shared<TRVTable>();
            table->RowCount = Rows;
            table->ColCount = Cols;
            table->Props.BorderWidth = 1;
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < Cols; ++c) {
                    TRVTableCell cell;
                    cell.Row = r;
                    cell.Col = c;
                    auto document = std::make_shared<TCustomRVData>();
                    document->Styles = d.Styles;
                    document->AddText(CellText(t, r, c), 0, 0);
                    cell.Document = document;
                    cell.Edited = true;
                    table->Cells.push_back(cell);
                }
            auto item = std::make_unique<TRVTableItemInfo>();
            item->ItemText = "tbl";
            item->SetTable(table, d.RVFOptions);
            d.AddItem(std::move(item));
        }
        d.AddText(QStringLiteral("The end."), 0, 0);
        TCustomRVData read;
        ResetNotesStyles(read.Styles);
        read.LoadRVFFromBytes(d.SaveRVFToBytes());
        return read;
    }();
    return note;
}

QString TablesHtml() {
    QString html;
    for (int t = 0; t < TableCount; ++t) {
        html += QStringLiteral("<p>Paragraph before table %1</p><table border=\"1\">").arg(t);
        for (int r = 0; r < Rows; ++r) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < Cols; ++c) html += QStringLiteral("<td>") + CellText(t, r, c) + QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("<p>The end.</p>");
}

void BM_ShowNoteWithTables(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        QTextDocument document;
        TNoteTextDocument shown(&document);
        shown.Load(TableNote());
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_ShowNoteWithTables)->Unit(benchmark::kMillisecond);

void BM_Baseline_SetHtmlTables(benchmark::State& state) {
    EnsureApplication();
    const QString html = TablesHtml();
    for (auto _ : state) {
        QTextDocument document;
        document.documentLayout();
        document.setHtml(html);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_Baseline_SetHtmlTables)->Unit(benchmark::kMillisecond);

void BM_CommitNoteWithTables(benchmark::State& state) {
    EnsureApplication();
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(TableNote());
    for (auto _ : state) {
        document.setModified(true);
        benchmark::DoNotOptimize(shown.Commit().SaveRVFToBytes().size());
    }
}
BENCHMARK(BM_CommitNoteWithTables)->Unit(benchmark::kMillisecond);

void BM_Baseline_RVFWriterTables(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TableNote().SaveRVFToBytes().size());
}
BENCHMARK(BM_Baseline_RVFWriterTables)->Unit(benchmark::kMillisecond);

} // namespace
