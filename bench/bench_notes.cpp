// The notes: loading a notes file of 10,000 notes beside reading its bytes
// and inflating every note's blocks with zlib alone; showing a 2 MB styled
// note in a text document beside QTextDocument::setHtml of the same text;
// committing it back beside the RVF writer alone; the automatic-link scan of
// a 1 MB note, which runs while the user types; and the scan after one
// character typed into a shown 1 MB note, over the whole note as it was done
// before and over the edited paragraph alone, beside the address search of
// that paragraph's text by itself.

#include "base/CompressZip.h"
#include "notes/core/NoteLinkScan.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/core/NotesFile.h"
#include "notes/core/URLScan.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>
#include <zlib.h>

namespace {

// Has to run before a benchmark works with a QTextDocument, whose fonts need a QGuiApplication.
// The application keeps a reference to argc and uses argv for its whole life, hence the statics;
// it is created once and never deleted, so no destructor of it runs at exit.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_notes";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // The platform plugin is chosen in the constructor, so the variable has to be set first.
        // With "offscreen" no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// Every entry but none of the separators' neighbours needs care when joined: each word brings its
// own trailing space. Two of the ten are addresses, which gives the link scans something to find.
const char* const Words[] = {"note ", "bookmark ", "folder ", "the ", "and ", "www.example.com ",
                             "reading ", "list ", "jo@example.com ", "page. "};

// A styled note of about the given size: paragraphs of runs in four styles.
TCustomRVData StyledNote(qsizetype size) {
    TCustomRVData d;
    ResetNotesStyles(d.Styles);
    for (int s = 1; s < 4; ++s) {
        TFontInfo style = d.Styles.TextStyles[0];
        // The values 1, 2 and 3 are bit flags for bold, italic and both, in the order in which
        // HtmlOf spells them out.
        style.Style = quint32(s);
        style.Color = 0x102030 * s;
        style.Standard = false;
        d.Styles.TextStyles.append(style);
    }
    qsizetype total = 0;
    int n = 0;
    // The size counts characters, not bytes, and is tested between paragraphs, so the note may
    // exceed it by up to one paragraph of six runs.
    while (total < size) {
        for (int run = 0; run < 6; ++run) {
            QString text;
            // Steps of 7 modulo 10 give eight different words per run: for n and run both 0 the
            // indexes are 0, 7, 4, 1, 8, 5, 2, 9.
            for (int w = 0; w < 8; ++w) text += QLatin1String(Words[(n + w * 7 + run) % 10]);
            // The first run starts a paragraph and the other five continue it. Neighbouring runs
            // differ in style: paragraph 0 uses 0, 1, 2, 3, 0, 1 and paragraph 1 starts at 1.
            d.AddText(text, (n + run) % 4, 0, run ? rvioSameAsPrev : 0);
            total += text.size();
        }
        ++n;
    }
    return d;
}

// Fits notes as StyledNote makes them: a style number indexes the four spans unchecked, and the
// text goes in unescaped, which works because Words holds no markup characters.
QString HtmlOf(const TCustomRVData& d) {
    QString html;
    const char* const spans[] = {"", "font-weight:bold", "font-style:italic", "font-weight:bold;font-style:italic"};
    for (const TRVParagraph& p : d.Paragraphs()) {
        html += QStringLiteral("<p>");
        for (int i = p.FirstItem; i < p.FirstItem + p.ItemCount; ++i)
            html += QStringLiteral("<span style=\"font-family:Verdana;%1\">%2</span>")
                        .arg(QLatin1String(spans[d.Item(i).StyleNo]), d.TextItem(i)->Text());
        html += QStringLiteral("</p>");
    }
    return html;
}

struct TNotesFileFixture {
    QTemporaryDir Dir;
    QString Path;
    std::vector<QByteArray> Blocks; // every compressed block of every note, for the baseline
    TNotesFileFixture() {
        TNotesDocument notes;
        TNode* folder = nullptr;
        for (int i = 0; i < 10000; ++i) {
            // True for the first note too, so a folder exists before a note is added to it. The
            // result is 100 folders of 100 notes.
            if (i % 100 == 0) {
                TNoteData record;
                record.NodeID = notes.NewNodeID();
                record.Caption = "Folder";
                folder = notes.Tree.AddChild(nullptr, record);
            }
            TNoteData record;
            record.NodeID = notes.NewNodeID();
            record.Caption = "Note " + QByteArray::number(i);
            record.Kind = nkNote;
            TNode* node = notes.Tree.AddChild(folder, record);
            // Seven sizes in turn, from about 1,500 characters to about 3,300 (i = 6: 1500 + 6 *
            // 300).
            StoreNoteContent(*notes.Data(node), StyledNote(1500 + (i % 7) * 300));
        }
        QByteArray bytes;
        WriteNotesStream(notes, bytes);
        Path = Dir.filePath(QStringLiteral("Notes.wdl"));
        QFile file(Path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        for (TNode* node = notes.Tree.GetFirst(); node; node = notes.Tree.GetNext(node)) {
            const QByteArray& content = notes.Data(node)->Content;
            // Content is a row of blocks, each a four-byte little-endian length and then that many
            // bytes by absolute value. Blocks with a negative length are stepped over, not
            // collected. Lengths 100 and -20 take the position from 0 to 104 and then to 128, and
            // just the first block is kept.
            for (qsizetype at = 0; at + 4 <= content.size();) {
                const qint32 length = qFromLittleEndian<qint32>(content.constData() + at);
                at += 4;
                const qsizetype size = qAbs(length);
                if (length > 0) Blocks.push_back(content.mid(at, size));
                at += size;
            }
        }
    }
};

TNotesFileFixture& NotesFile() {
    static TNotesFileFixture fixture;
    return fixture;
}

void BM_LoadNotesFile(benchmark::State& state) {
    const QString path = NotesFile().Path;
    for (auto _ : state) {
        TNotesDocument notes;
        benchmark::DoNotOptimize(LoadNotesFile(path, notes));
    }
}
BENCHMARK(BM_LoadNotesFile)->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadAndInflateBlocks(benchmark::State& state) {
    TNotesFileFixture& fixture = NotesFile();
    std::vector<char> out(65536);
    for (auto _ : state) {
        QFile file(fixture.Path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
        for (const QByteArray& block : fixture.Blocks) {
            // uncompress reads the room available from size and overwrites it with the length
            // produced, so it is set anew for each block; otherwise a short block would leave too
            // little room for the next.
            uLongf size = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(block.constData()), uLong(block.size()));
        }
    }
}
BENCHMARK(BM_Baseline_ReadAndInflateBlocks)->Unit(benchmark::kMillisecond);

const TCustomRVData& BigNote() {
    static const TCustomRVData note = StyledNote(2 * 1024 * 1024);
    return note;
}

void BM_ShowStyledNote(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        QTextDocument document;
        TNoteTextDocument shown(&document);
        shown.Load(BigNote());
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_ShowStyledNote)->Unit(benchmark::kMillisecond);

void BM_Baseline_SetHtml(benchmark::State& state) {
    EnsureApplication();
    const QString html = HtmlOf(BigNote());
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_Baseline_SetHtml)->Unit(benchmark::kMillisecond);

void BM_CommitStyledNote(benchmark::State& state) {
    EnsureApplication();
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(BigNote());
    for (auto _ : state) {
        // Raised before each Commit so that every pass meets the document in the same modified
        // state, even if Commit clears the flag.
        document.setModified(true);
        benchmark::DoNotOptimize(shown.Commit().SaveRVFToBytes().size());
    }
}
BENCHMARK(BM_CommitStyledNote)->Unit(benchmark::kMillisecond);

void BM_Baseline_RVFWriterAlone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BigNote().SaveRVFToBytes().size());
}
BENCHMARK(BM_Baseline_RVFWriterAlone)->Unit(benchmark::kMillisecond);

void BM_AutoLinkScan1MB(benchmark::State& state) {
    const TCustomRVData note = StyledNote(1024 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        // The scan changes the document it works on, so each pass gets its own copy of the
        // unscanned note, made while the clock is stopped.
        TCustomRVData document = note;
        state.ResumeTiming();
        // Looks styles up in the very document being scanned, held by reference, so it must not be
        // used beyond that document's life.
        const TNoteLinkStyleFunc style = [&document](int styleNo, bool link) {
            return NoteLinkStyle(document.Styles, styleNo, link);
        };
        ClearAutoLinks(document, style);
        benchmark::DoNotOptimize(DetectLinks(document, false, style));
    }
}
BENCHMARK(BM_AutoLinkScan1MB)->Unit(benchmark::kMillisecond);

// A shown 1 MB note, scanned once, and where a character goes in: the
// middle of a word in its middle paragraph.
struct TTypedNote {
    QTextDocument Document;
    // Each member holds the address of the one before it, so the order of declaration matters for
    // construction and, in reverse, for destruction.
    TNoteTextDocument Shown{&Document};
    TNoteLinkScanner Scanner{&Shown};
    int Position = 0;
    TTypedNote() {
        Shown.Load(StyledNote(1024 * 1024));
        Scanner.Scan();
        Position = Document.findBlockByNumber(Document.blockCount() / 2).position() + 2;
    }
    // Each call inserts at the same position, so the same paragraph grows by one character a time
    // and the edit never moves to another one.
    void Type() {
        QTextCursor cursor(&Document);
        cursor.setPosition(Position);
        cursor.insertText(QStringLiteral("x"));
    }
};

// The scan as it was: the whole note read back, scanned, restyled.
void BM_TypedCharacter_WholeNoteScan(benchmark::State& state) {
    EnsureApplication();
    TTypedNote note;
    for (auto _ : state) {
        state.PauseTiming();
        note.Type();
        state.ResumeTiming();
        TCustomRVData document = note.Shown.Commit();
        const TNoteLinkStyleFunc style = [&document](int styleNo, bool link) {
            return NoteLinkStyle(document.Styles, styleNo, link);
        };
        bool changed = ClearAutoLinks(document, style);
        // DetectLinks stands to the left of || so that it runs even when clearing has already
        // changed something; the other way round it would be skipped and the cleared links would
        // stay lost.
        changed = DetectLinks(document, false, style) || changed;
        if (changed) note.Shown.ApplyTextStyles(document);
    }
}
BENCHMARK(BM_TypedCharacter_WholeNoteScan)->Unit(benchmark::kMillisecond);

void BM_TypedCharacter_ChangedParagraphScan(benchmark::State& state) {
    EnsureApplication();
    TTypedNote note;
    for (auto _ : state) {
        state.PauseTiming();
        note.Type();
        // One character has gone in since the last scan, so every timed call has an edit to deal
        // with.
        state.ResumeTiming();
        benchmark::DoNotOptimize(note.Scanner.Scan());
    }
}
BENCHMARK(BM_TypedCharacter_ChangedParagraphScan)->Unit(benchmark::kMicrosecond);

void BM_Baseline_FindLinksInTypedParagraph(benchmark::State& state) {
    EnsureApplication();
    TTypedNote note;
    note.Type();
    // findBlock takes a character position, unlike findBlockByNumber in the constructor. The text
    // is fetched once, after one typed character, so the loop times the search alone.
    const QString text = note.Document.findBlock(note.Position).text();
    for (auto _ : state) benchmark::DoNotOptimize(URLScan::FindLinks(text).size());
}
BENCHMARK(BM_Baseline_FindLinksInTypedParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
