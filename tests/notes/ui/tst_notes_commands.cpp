// The notes editor's and tree's commands driven through their actions, as a
// menu or toolbar runs them: the clipboard commands, delete, redo, rename,
// the address box's address, word wrapping and copying a link's address.

#include "app/ui/BookmarksForm.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/core/NotesFile.h"
#include "notes/ui/NotesEditor.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "NotesTreeFixtures.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

using namespace NotesTreeFixtures;

const QString Key = QStringLiteral("Software\\Orvelle 3.00");

void Run(TBookmarksForm& form, const char* name) {
    QAction* action = form.Command(QString::fromLatin1(name));
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

// A shown window with "Note 1" open, its text given, and the editor holding
// the keyboard focus.
struct TNotesWindow {
    TTestEnvironment Env;
    std::unique_ptr<TBookmarksForm> Form;

    explicit TNotesWindow(const QString& text = {}) {
        Env.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
        Env.Settings().WriteBool(Key, "CheckDefBrowserAtStart", false);
        Form = std::make_unique<TBookmarksForm>(QStringList{});
        Form->show();
        QApplication::setActiveWindow(Form.get());
        Form->MainTabControlChange(2);
        Focus(*Form, FindNote(*Form, QStringLiteral("Note 1")));
        Form->rve->setFocus();
        QTest::qWaitFor([&] { return Form->rve->hasFocus(); });
        if (!text.isEmpty()) QTest::keyClicks(Form->rve, text);
    }
    TBookmarksForm& F() { return *Form; }
    QString Text() const { return Form->rve->toPlainText(); }
    void Select(int from, int to) {
        QTextCursor cursor = Form->rve->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Form->rve->setTextCursor(cursor);
    }
};

} // namespace

class TestNotesCommands : public QObject {
    Q_OBJECT
private slots:
    void clipboardAndDelete_data();
    void clipboardAndDelete();
    void editorCommandsNeedAnOpenNote();
    void undoThenRedo();
    void undoOfTheLinkScanKeepsTheCaret();
    void renameOpensTheTreeEditor();
    void treeToolbarAndMenuCaptions();
    void recipientsURLTakesTheAddressBox();
    void wordWrappingIsStoredWithTheSettings();
    void dividerSpansTheEditorWrappedOrNot();
    void copyLinkLocation();
};

void TestNotesCommands::clipboardAndDelete_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    // "beta" is selected; the clipboard holds "before" at the start.
    QTest::newRow("Copy") << "NotesCopy1" << "alpha beta gamma" << "beta";
    QTest::newRow("Cut") << "NotesCut1" << "alpha  gamma" << "beta";
    QTest::newRow("Delete") << "NotesDelete1" << "alpha  gamma" << "before";
    QTest::newRow("Paste") << "NotesPaste1" << "alpha before gamma" << "before";
}

void TestNotesCommands::clipboardAndDelete() {
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    TNotesWindow window(QStringLiteral("alpha beta gamma"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.Select(6, 10);
    Run(window.F(), command.toLatin1().constData());
    QCOMPARE(window.Text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // What changed the note is undone in one step.
    if (window.Text() != QStringLiteral("alpha beta gamma")) {
        Run(window.F(), "NotesUndo1");
        QCOMPARE(window.Text(), QStringLiteral("alpha beta gamma"));
    }
}

void TestNotesCommands::editorCommandsNeedAnOpenNote() {
    TNotesWindow window(QStringLiteral("kept"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    window.Select(0, 4);
    // Delete acts only while the editor has the keyboard focus.
    window.F().vstNotesView->setFocus();
    QTRY_VERIFY(!window.F().rve->hasFocus());
    window.F().Command(QStringLiteral("NotesDelete1"))->trigger();
    QCOMPARE(window.Text(), QStringLiteral("kept"));
    // A folder shown: the clipboard commands and redo are off and do nothing.
    Focus(window.F(), FindNote(window.F(), QStringLiteral("Folder")));
    QVERIFY(!window.F().NoteOpen);
    for (const char* name : {"NotesCut1", "NotesCopy1", "NotesPaste1", "NotesDelete1", "NotesRedo1"}) {
        QAction* action = window.F().Command(QString::fromLatin1(name));
        QVERIFY2(!action->isEnabled(), name);
        action->trigger();
    }
    QCOMPARE(window.Text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("pasted"));
}

void TestNotesCommands::undoThenRedo() {
    TNotesWindow window(QStringLiteral("one"));
    QTest::keyClicks(window.F().rve, QStringLiteral(" two"));
    Run(window.F(), "NotesUndo1");
    const QString undone = window.Text();
    QVERIFY(undone.size() < 7);
    QVERIFY(window.F().rve->document()->isRedoAvailable());
    Run(window.F(), "NotesRedo1");
    QCOMPARE(window.Text(), QStringLiteral("one two"));
    QVERIFY(!window.F().rve->document()->isRedoAvailable());
    // Nothing left to redo: the text stays.
    window.F().Command(QStringLiteral("NotesRedo1"))->trigger();
    QCOMPARE(window.Text(), QStringLiteral("one two"));
    // The redone text is what the note keeps.
    Focus(window.F(), FindNote(window.F(), QStringLiteral("Folder")));
    Focus(window.F(), FindNote(window.F(), QStringLiteral("Note 1")));
    QCOMPARE(window.Text(), QStringLiteral("one two"));
}

void TestNotesCommands::undoOfTheLinkScanKeepsTheCaret() {
    TNotesWindow window(QStringLiteral("see www.example.com now"));
    window.F().AutoLinkNoteUrls();
    const auto linked = [&window] { return !window.F().NoteLinkTarget(6).isEmpty(); };
    const auto caret = [&window] { return window.F().rve->textCursor().position(); };
    QVERIFY(linked());
    QCOMPARE(caret(), 23);
    // Through the commands and through the keys alike, the caret stays
    // where the user left it while the links come and go.
    Run(window.F(), "NotesUndo1");
    QVERIFY(!linked());
    QCOMPARE(caret(), 23);
    Run(window.F(), "NotesRedo1");
    QVERIFY(linked());
    QCOMPARE(caret(), 23);
    window.Select(2, 9);
    QTest::keyClick(window.F().rve, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!linked());
    QCOMPARE(window.F().rve->textCursor().selectionStart(), 2);
    QCOMPARE(window.F().rve->textCursor().selectionEnd(), 9);
    // A step that takes typed text back puts the caret where the text was.
    QTest::keyClick(window.F().rve, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Text().size() < 23);
    QVERIFY(caret() <= window.Text().size());
}

void TestNotesCommands::renameOpensTheTreeEditor() {
    TNotesWindow window;
    TNode* note = FindNote(window.F(), QStringLiteral("Note 1"));
    Run(window.F(), "TBItem443");
    QTreeView* tree = window.F().vstNotesView;
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Note 1"));
    editor->setText(QStringLiteral("Shopping list"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(AnsiCodec::ToUnicode(window.F().vstNotes.GetNodeData(note)->Caption),
                 QStringLiteral("Shopping list"));
    // An empty name is refused: the caption stays.
    Run(window.F(), "TBItem443");
    editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    QVERIFY(editor);
    editor->setText(QStringLiteral("   "));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!tree->indexWidget(tree->currentIndex()));
    QCOMPARE(AnsiCodec::ToUnicode(window.F().vstNotes.GetNodeData(note)->Caption), QStringLiteral("Shopping list"));

    // A name still being typed when the session ends, or the window closes,
    // is the name the file keeps.
    const auto storedCaption = [&window] {
        TNotesDocument read;
        if (!LoadNotesFile(window.Env.DataDir() + QStringLiteral("/Notes.wdl"), read)) return QString();
        return AnsiCodec::ToUnicode(read.Data(read.FindNodeByID(2))->Caption);
    };
    for (const bool close : {false, true}) {
        const QString typed = close ? QStringLiteral("Named at close") : QStringLiteral("Named at log-off");
        Run(window.F(), "TBItem443");
        editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
        QVERIFY(editor);
        editor->setText(typed);
        if (close)
            QVERIFY(window.F().close());
        else
            window.F().WMEndSession(false);
        QCOMPARE(storedCaption(), typed);
        QVERIFY(!tree->indexWidget(tree->currentIndex()));
    }
}

void TestNotesCommands::treeToolbarAndMenuCaptions() {
    TNotesWindow window;
    QStringList toolbar;
    for (QAction* action : window.F().NotesTreeToolbar->actions())
        if (!action->isSeparator()) toolbar << action->toolTip();
    QCOMPARE(toolbar, (QStringList{"New sub folder", "Add a new note", "Rename folder", "Delete folder", "Move up",
                                   "Move dn"}));
    QStringList menu;
    for (QAction* action : window.F().vstNotesPopupMenu->actions())
        if (!action->isSeparator()) menu << action->text();
    QCOMPARE(menu, (QStringList{"Add a new folder", "New sub folder", "Add a new note", "Rename", "Delete", "Move up",
                                "Move dn", "Cancel"}));
}

void TestNotesCommands::recipientsURLTakesTheAddressBox() {
    TNotesWindow window(QStringLiteral("see "));
    QVERIFY(window.F().UsersURL);
    window.F().UsersURL->setEditText(QStringLiteral("http://typed.example/page"));
    Run(window.F(), "TBItem451");
    QCOMPARE(window.Text(), QStringLiteral("see http://typed.example/page"));
    // It goes in as plain text in the style at the caret.
    const TCustomRVData& model = window.F().rve->Shown()->Commit();
    QCOMPARE(model.ItemCount(), 1);
    QCOMPARE(model.Item(0).StyleNo, 0);
}

void TestNotesCommands::wordWrappingIsStoredWithTheSettings() {
    TNotesWindow window;
    QAction* wrap = window.F().Command(QStringLiteral("TBItem536"));
    QVERIFY(wrap->isChecked());
    QCOMPARE(window.F().rve->lineWrapMode(), QTextEdit::WidgetWidth);
    Run(window.F(), "TBItem536");
    QVERIFY(!wrap->isChecked());
    QCOMPARE(window.F().rve->lineWrapMode(), QTextEdit::NoWrap);
    window.F().close();
    QCOMPARE(window.Env.Settings().ReadBool(Key, QStringLiteral("NotesWordWrapping")), std::optional<bool>(false));

    // The next start lays notes out unwrapped, until it is switched back on.
    TBookmarksForm again({});
    QVERIFY(!again.Command(QStringLiteral("TBItem536"))->isChecked());
    QCOMPARE(again.rve->lineWrapMode(), QTextEdit::NoWrap);
    again.Command(QStringLiteral("TBItem536"))->trigger();
    QCOMPARE(again.rve->lineWrapMode(), QTextEdit::WidgetWidth);
    again.close();
    QCOMPARE(window.Env.Settings().ReadBool(Key, QStringLiteral("NotesWordWrapping")), std::optional<bool>(true));
}

void TestNotesCommands::dividerSpansTheEditorWrappedOrNot() {
    TNotesWindow window(QStringLiteral("above"));
    window.F().resize(1100, 700);
    window.F().TBItem463Click(3); // "Medium line"
    QTextEdit* editor = window.F().rve;
    // The divider's paragraph is as wide as the line it holds.
    const auto dividerWidth = [editor] {
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            if (block.text().contains(QChar::ObjectReplacementCharacter))
                return editor->document()->documentLayout()->blockBoundingRect(block).width();
        return 0.0;
    };
    QTRY_VERIFY(editor->viewport()->width() > 700);
    const double visible = editor->viewport()->width();
    QVERIFY2(dividerWidth() > visible - 40, qPrintable(QString::number(dividerWidth())));
    // Unwrapped, the note has no width of its own: the divider still spans
    // what the editor shows, and follows it when the window grows.
    Run(window.F(), "TBItem536");
    QCOMPARE(editor->lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY2(dividerWidth() > visible - 40, qPrintable(QString::number(dividerWidth())));
    window.F().resize(1300, 700);
    QTRY_VERIFY(editor->viewport()->width() > visible + 100);
    QTRY_VERIFY2(dividerWidth() > editor->viewport()->width() - 40, qPrintable(QString::number(dividerWidth())));
}

void TestNotesCommands::copyLinkLocation() {
    TNotesWindow window(QStringLiteral("mail jo@example.com or www.example.com/x now"));
    window.F().AutoLinkNoteUrls();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const auto copyAt = [&window](int position) {
        window.Select(position, position);
        window.F().Command(QStringLiteral("TBItem537"))->trigger();
        return QGuiApplication::clipboard()->text();
    };
    // Plain text copies nothing.
    QCOMPARE(copyAt(2), QStringLiteral("before"));
    QCOMPARE(copyAt(8), QStringLiteral("mailto:jo@example.com"));
    QCOMPARE(copyAt(28), QStringLiteral("www.example.com/x"));
    // A link with a stored target gives its target, also with no note open.
    TCustomRVData note;
    ResetNotesStyles(note.Styles);
    TFontInfo link = note.Styles.TextStyles[0];
    link.Jump = true;
    link.Style = fsUnderline;
    link.Standard = false;
    note.Styles.TextStyles.append(link);
    note.AddText(QStringLiteral("our site"), 1, 0, 0, "http://target.example/");
    window.F().rve->Shown()->Load(note);
    window.F().SetNoteOpen(false);
    QCOMPARE(copyAt(3), QStringLiteral("http://target.example/"));
}

QTEST_MAIN(TestNotesCommands)
#include "tst_notes_commands.moc"
