/*
 * Checks two abilities of the forms: fitting their placement into a work area, and collecting what
 * is dropped on them. The drop tests build Qt drag events by hand and send them straight to a
 * widget, so no mouse or other program takes part. The form sorts the mime data into its Dropped
 * members and calls OnDropEx; while the drag is still moving, OnDragOverEx decides through its
 * effect reference whether a drop is possible. The handlers copy what they are given into local
 * variables, which are compared after the events return.
 */
#include "controls/WinMagnet.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

namespace {

// What the drop handler was given. EffectIn keeps the effect as it arrived, before the handler
// overwrites it.
struct TDropRecord {
    int Calls = 0;
    TShiftState Shift;
    QPoint Point;
    int EffectIn = -1;
};

// Sends a whole drag over the form, from entering to the drop, at pos of
// target (the form or one of its controls); returns whether the drop was
// taken.
bool DragAndDrop(QWidget* target, const QPoint& pos, QMimeData* data, Qt::DropActions actions,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // sendEvent delivers at once and the events do not own data, so the caller's mime data need
    // only live until this function returns.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    // Only the drop's answer counts. The move and the drop are sent even if an earlier event was
    // refused, so a form without OnDragOverEx still gets its drop here.
    return drop.isAccepted();
}

} // namespace

class TTestWinMagnet : public QObject {
    Q_OBJECT

private slots:
    void WorkAreaIsTheScreensAvailableArea() {
        TWinMagnetForm form;
        QCOMPARE(form.WorkArea, QGuiApplication::primaryScreen()->availableGeometry());
        // Blanked first, so that the second comparison proves ReadWorkArea fills it and not just
        // the constructor.
        form.WorkArea = QRect();
        form.ReadWorkArea();
        QCOMPARE(form.WorkArea, QGuiApplication::primaryScreen()->availableGeometry());
    }

    void StoredPlacementIsFittedIntoTheWorkArea_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("inside") << QRect(120, 90, 300, 200) << QRect(120, 90, 300, 200);
        // The work area is 600 x 400 at (50, 40): a larger form is cut to that size and put at its
        // top left corner.
        QTest::newRow("too big") << QRect(10, 10, 2000, 1500) << QRect(50, 40, 600, 400);
        QTest::newRow("left and above") << QRect(-100, -50, 300, 200) << QRect(50, 40, 300, 200);
        // The area ends at x = 50 + 600 = 650 and y = 40 + 400 = 440, so a 300 x 200 form moves
        // back to 650 - 300 = 350 and 440 - 200 = 240, its size unchanged.
        QTest::newRow("past the bottom right") << QRect(500, 400, 300, 200) << QRect(350, 240, 300, 200);
    }
    void StoredPlacementIsFittedIntoTheWorkArea() {
        QFETCH(QRect, stored);
        QFETCH(QRect, fitted);
        TDDWinMagnetForm form;
        form.WorkArea = QRect(50, 40, 600, 400);
        form.move(stored.topLeft());
        form.resize(stored.size());
        form.FitInWorkArea();
        // Before the form is shown it has no window frame, so its frame geometry equals its own
        // and can be compared exactly.
        QCOMPARE(form.frameGeometry(), fitted);

        // Shown, the window frame is kept inside as well.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(stored.topLeft());
        form.resize(stored.size());
        form.FitInWorkArea();
        // The frame's thickness is up to the window system, so only containment is checked, not an
        // exact rectangle.
        QVERIFY2(form.WorkArea.contains(form.frameGeometry()), "frame left the work area");
    }

    void DroppedAddressesAndFilesAreCollected() {
        TDDWinMagnetForm form;
        form.resize(300, 200);
        TDropRecord record;
        form.OnDropEx = [&](QObject* sender, TShiftState shift, const QPoint& point, int& effect) {
            // A failing QCOMPARE leaves just this lambda; Calls then stays 0 and the test stops at
            // the check on it.
            QCOMPARE(sender, &form);
            ++record.Calls;
            record.Shift = shift;
            record.Point = point;
            record.EffectIn = effect;
            effect = deCopy;
        };
        auto* data = new QMimeData;
        data->setUrls({QUrl("https://example.org/page?a=1"), QUrl::fromLocalFile("/tmp/notes file.txt"),
                       QUrl("ftp://files.example.org/x.zip")});
        QMimeData& mime = *data;
        const QPoint pos(40, 30);
        QVERIFY(DragAndDrop(&form, pos, &mime, Qt::CopyAction | Qt::LinkAction, Qt::AltModifier));
        QCOMPARE(record.Calls, 1);
        // The handler gets screen coordinates, though the event carried the form's own.
        QCOMPARE(record.Point, form.mapToGlobal(pos));
        // On entry the effect holds all that the source offers, here copy and link.
        QCOMPARE(record.EffectIn, int(deCopy | deLink));
        QCOMPARE(record.Shift, TShiftState(ssAlt | ssLeft));
        QCOMPARE(form.DroppedFiles, QStringList{"/tmp/notes file.txt"});
        // Dragged links carry their addresses as text.
        QCOMPARE(form.DroppedText,
                 (QStringList{"https://example.org/page?a=1", "ftp://files.example.org/x.zip"}));
        QVERIFY(form.DroppedHtml.isEmpty());
        delete data;

        // The next drop starts empty: text and HTML, as a browser drags them.
        QMimeData page;
        page.setText("Example page\r\nsecond line\r\n");
        page.setHtml("<html>\n<a href=\"https://example.org/\">Example</a>\n</html>");
        QVERIFY(DragAndDrop(&form, pos, &page, Qt::CopyAction));
        // The line break at the end of the text adds no empty third line.
        QCOMPARE(form.DroppedText, (QStringList{"Example page", "second line"}));
        QCOMPARE(form.DroppedHtml.size(), 3);
        // The file from the drop before must be gone, as each drop replaces the whole collection.
        QVERIFY(form.DroppedFiles.isEmpty());
        QVERIFY(form.DroppedBitmap.isNull());

        // A link dragged with its Mozilla description alone.
        QMimeData moz;
        // This format is UTF-16 text with the address on the first line and the title on the
        // second; only the address is kept. The byte count is twice the number of units.
        const QString text = QStringLiteral("https://example.net/\nExample net");
        moz.setData("text/x-moz-url",
                    QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        QVERIFY(DragAndDrop(&form, pos, &moz, Qt::CopyAction));
        QCOMPARE(form.DroppedText, QStringList{"https://example.net/"});

        // A picture.
        QMimeData picture;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture.setImageData(image);
        QVERIFY(DragAndDrop(&form, pos, &picture, Qt::CopyAction));
        QCOMPARE(form.DroppedBitmap.size(), QSize(8, 6));
        QVERIFY(form.DroppedText.isEmpty());
    }

    void DragOverDecidesTheEffect() {
        TDDWinMagnetForm form;
        QMimeData data;
        data.setText("x");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        QVERIFY(enter.isAccepted());
        // With copy and move both offered, entering settles on copy before any handler is asked.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);

        // Without a handler nothing can be dropped once the mouse moves.
        QDragMoveEvent plain(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &plain);
        QVERIFY(!plain.isAccepted());

        int effectSeen = -1;
        TShiftState shiftSeen;
        form.OnDragOverEx = [&](QObject*, TShiftState shift, const QPoint&, int& effect) {
            effectSeen = effect;
            shiftSeen = shift;
            // The effect arrives as deNone, so a handler that leaves it alone refuses the drop.
            // Here Ctrl raises it to deMove, which comes back as the event's MoveAction.
            effect = shift & ssCtrl ? deMove : deNone;
        };
        QDragMoveEvent none(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &none);
        QCOMPARE(effectSeen, int(deNone));
        QVERIFY(!none.isAccepted());
        QDragMoveEvent moving(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::ControlModifier);
        QCoreApplication::sendEvent(&form, &moving);
        QCOMPARE(shiftSeen, TShiftState(ssCtrl | ssLeft));
        QVERIFY(moving.isAccepted());
        QCOMPARE(moving.dropAction(), Qt::MoveAction);
    }

    void DropsOnEditFieldsGoToTheForm() {
        TDDWinMagnetForm form;
        // Added after the form was constructed, so the form must also catch drops on controls it
        // gains later. The form owns the field.
        auto* edit = new QLineEdit(&form);
        edit->setGeometry(10, 10, 200, 24);
        form.resize(300, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        int drops = 0;
        form.OnDropEx = [&](QObject*, TShiftState, const QPoint&, int&) { ++drops; };
        form.OnDragOverEx = [](QObject*, TShiftState, const QPoint&, int& effect) { effect = deCopy; };
        QMimeData data;
        data.setText("https://example.org/");
        QVERIFY(DragAndDrop(edit, QPoint(20, 12), &data, Qt::CopyAction));
        QCOMPARE(drops, 1);
        QCOMPARE(form.DroppedText, QStringList{"https://example.org/"});
        // A line edit takes dropped text by itself; an empty field shows that the form got the
        // drop instead.
        QVERIFY(edit->text().isEmpty());
    }
};

QTEST_MAIN(TTestWinMagnet)
#include "tst_winmagnet.moc"
