/*
 * Checks how the canvas of the running program builds, stores, selects and clears what it draws. A
 * CanvasFixture provides the shown circuit; tests of the layout change its records and call
 * rebuild(), which makes the canvas read them again. Where saving, undo, nets or ports matter, a
 * DocumentFixture opens a circuit file on top of that. Moves and resizes go through canvas_input
 * as mouse drags on the view, so the place has to be scrolled into sight first. Undo, reopening
 * and rebuilding can replace the drawn items, so the tests look them up again afterwards.
 */
#include "Comment.h"
#include "Support/CanvasFixture.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/TestElement.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/EditTextItem.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiPort.h"
#include "canvas/ZoomRange.h"

#include <QGraphicsView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

GuiCircuit& canvas()
{
    return CanvasFixture::canvas();
}

CoreModel& document()
{
    return *GuiApp::instance()->get_core_model();
}

QGraphicsView& view()
{
    return canvas_input::view();
}

// Draws the circuit again from its stored records. Nothing is stored on the way, so a record a
// test has just edited is read as edited, and a change to the view that was not stored is not in
// it.
void rebuild()
{
    canvas().clear();
    canvas().build();
}

} // namespace

// Each test declares its CanvasFixture ahead of its other helpers. Locals are destroyed in reverse
// order, so the fixture outlives the document files and dialog answerers that work on its canvas.
class GuiCircuitTest : public QObject {
    Q_OBJECT

private slots:
    void adding_a_note_puts_it_at_the_point()
    {
        CanvasFixture fixture;
        // Set up before the note is added, so that it counts the signals of that one call.
        QSignalSpy changes(&canvas(), &GuiCircuit::circuit_changed);
        GuiComment* note = canvas().add_comment(QPointF(30, 40));
        QCOMPARE(QString::fromStdString(note->get_dict()->text()), QString("<Note>\n"));
        QCOMPARE(note->scenePos(), QPointF(30, 40));
        // A note without an owner is a free one, so it must be in both sets checked below.
        QCOMPARE(note->get_owner(), nullptr);
        QCOMPARE(CanvasFixture::shown().comment_count(), std::size_t(1));
        QVERIFY(canvas().comments().count(note) && canvas().free_comments().count(note));
        QCOMPARE(changes.count(), 1);
        // No size was given, so the note has to find a box of its own that is not empty.
        QVERIFY(note->get_box().width() > 0 && note->get_box().height() > 0);
    }

    void a_moved_and_resized_note_comes_back_after_save_and_reopen()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiComment* note = fixture.add_note(QPointF(100, 100), QRectF(0, 0, 80, 40), "kept\n");
        canvas_input::show_around(QPointF(150, 150));
        // Grabbed in the middle of its 80 by 40 box, the note moves by the length of the drag: 75
        // - 40 = 35 across and 45 - 20 = 25 down, from (100, 100) to (135, 125).
        canvas_input::drag(note->mapToScene(QPointF(40, 20)), note->mapToScene(QPointF(75, 45)));
        // Grabbed at its lower right corner, the note is resized instead: the corner goes to (100,
        // 70) and the place stays.
        canvas_input::drag(note->mapToScene(QPointF(80, 40)), note->mapToScene(QPointF(100, 70)));
        const QPointF place = note->get_offset();
        const QRectF box = note->get_box();
        QCOMPARE(place, QPointF(135, 125));
        QCOMPARE(box, QRectF(0, 0, 100, 70));
        QVERIFY(document().save());
        // The layout is saved in a file of its own beside the circuit.
        QVERIFY(QFileInfo::exists(files.path("main.clt")));

        // Holds no answers: with everything saved, opening the file again should ask nothing.
        DialogAnswerer no_dialog;
        document().open_file(files.path("main.ctc"));
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
        GuiComment* reopened = *canvas().free_comments().begin();
        // The text was stored as "kept" with a newline at its end, which the displayed text leaves
        // out.
        QCOMPARE(reopened->display_text(), QString("kept"));
        QCOMPARE(reopened->scenePos(), place);
        QCOMPARE(reopened->get_box(), box);
    }

    void a_move_and_a_text_edit_are_undone_one_step_each()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiComment* note = fixture.add_note(QPointF(100, 100), QRectF(0, 0, 80, 40), "first\n");
        canvas_input::show_around(QPointF(150, 150));
        // Moves the note 50 to the right, from x = 100 to 150. This is the first of the two undo
        // steps.
        canvas_input::drag(note->mapToScene(QPointF(40, 20)), note->mapToScene(QPointF(90, 20)));
        note->start_edit();
        // The open editor is an item of the scene in its own right, so it is found by its type.
        for (QGraphicsItem* item : GuiApp::instance()->get_main_window()->get_scene()->items())
            if (auto* editor = dynamic_cast<EditTextItem*>(item))
                editor->setPlainText("second");
        // Return ends the edit and takes over the text, which makes the second undo step.
        QTest::keyClick(&view(), Qt::Key_Return);

        // Looks the note up on each call, because the pointer from before an undo may no longer be
        // good.
        const auto shown_note = [] { return *canvas().free_comments().begin(); };
        document().undo();
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
        QCOMPARE(shown_note()->display_text(), QString("first"));
        // The first undo takes back the text alone, so the note is still where the drag left it.
        QCOMPARE(shown_note()->scenePos(), QPointF(150, 100));
        document().undo();
        QCOMPARE(shown_note()->scenePos(), QPointF(100, 100));
        document().redo();
        document().redo();
        QCOMPARE(shown_note()->display_text(), QString("second"));
        // Typing a new text must not change the size of the box.
        QCOMPARE(shown_note()->get_box(), QRectF(0, 0, 80, 40));
    }

    void the_view_record_brings_back_scroll_position_and_zoom_in_the_window_as_it_is()
    {
        CanvasFixture fixture;
        // Two notes far apart make the scene large enough for the scroll bars to have a range to
        // move in.
        canvas().add_comment(QPointF(3000, 3000));
        canvas().add_comment(QPointF(-3000, -3000));
        canvas_input::show_around(QPointF(0, 0));
        MainWindow& window = *GuiApp::instance()->get_main_window();
        window.resize(700, 500);
        view().setTransform(QTransform::fromScale(2, 2));
        view().verticalScrollBar()->setValue(1200);
        view().horizontalScrollBar()->setValue(800);
        canvas().store_layout();

        Dict& record = CanvasFixture::shown().get_dict("view");
        // In the record x is the value of the vertical scroll bar and y that of the horizontal
        // one.
        QCOMPARE(record.get_double("x"), double(view().verticalScrollBar()->value()));
        QCOMPARE(record.get_double("y"), double(view().horizontalScrollBar()->value()));
        // Read back from the bars instead of repeating 1200 and 800, since a scroll bar limits its
        // value to its range.
        const int vertical = view().verticalScrollBar()->value();
        const int horizontal = view().horizontalScrollBar()->value();
        // Size and zoom are both changed after storing. The rebuild must bring back the zoom of 2
        // and the scroll position but leave the window at 640 by 480.
        window.resize(640, 480);
        view().resetTransform();
        rebuild();
        QCOMPARE(view().transform().m11(), 2.0);
        QCOMPARE(window.size(), QSize(640, 480));
        QCOMPARE(view().verticalScrollBar()->value(), vertical);
        QCOMPARE(view().horizontalScrollBar()->value(), horizontal);
    }

    void a_view_record_read_before_the_window_shows_comes_back_whole()
    {
        // The program opens the files named on its command line before its
        // window shows: the view must not re-centre itself when it does.
        CanvasFixture fixture;
        canvas().add_comment(QPointF(3000, 3000));
        canvas().add_comment(QPointF(-3000, -3000));
        MainWindow& window = *GuiApp::instance()->get_main_window();
        window.hide();
        Dict& record = CanvasFixture::shown().get_or_add_dict("view");
        record.set_double("x", -271);
        record.set_double("y", -608);
        record.set_double("scale", 1.5874010519681994);
        record.set_double("win.w", 700);
        record.set_double("win.h", 500);
        rebuild();
        window.show();
        // Showing a window finishes later, in the event loop. Without the wait, the checks would
        // run before the view has had its first resize and show events.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Overwrites the record from the view, so the scroll position and zoom compared below are
        // those that survived the showing, not merely the numbers set above.
        canvas().store_layout();
        QCOMPARE(record.get_double("x"), -271.0);
        QCOMPARE(record.get_double("y"), -608.0);
        QCOMPARE(record.get_double("scale"), 1.5874010519681994);
        QCOMPARE(record.get_double("win.w"), 700.0);
        QCOMPARE(record.get_double("win.h"), 500.0);
    }

    void a_drawing_without_a_view_record_shows_from_its_top_left()
    {
        CanvasFixture fixture;
        // Placed well away from the origin, so that a view resting at (0, 0) would not show its
        // corner by chance.
        fixture.add_note(QPointF(2000, 1500), QRectF(0, 0, 400, 300));
        MainWindow& window = *GuiApp::instance()->get_main_window();
        window.hide();
        view().resetTransform();
        CanvasFixture::shown().remove_dict("view");
        rebuild();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The part of the scene now in sight: the viewport's rectangle taken back into scene
        // coordinates.
        const QRectF shown = view().mapToScene(view().viewport()->rect()).boundingRect();
        QVERIFY2(shown.contains(canvas().bounding_rect().topLeft()),
                 qPrintable(QStringLiteral("%1, %2 not in %3, %4 %5 x %6")
                                .arg(canvas().bounding_rect().left())
                                .arg(canvas().bounding_rect().top())
                                .arg(shown.left())
                                .arg(shown.top())
                                .arg(shown.width())
                                .arg(shown.height())));
    }

    void a_view_record_is_applied_only_when_whole_and_in_range_data()
    {
        // The key to take out of the record, the scale to put in, and the zoom the view should end
        // with.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("shown_scale");
        // With a key missing the stored scale of 2 is not applied, and the zoom stays at 1.
        QTest::newRow("no win.h") << "win.h" << 2.0 << 1.0;
        QTest::newRow("no x") << "x" << 2.0 << 1.0;
        // In a whole record a scale out of range is brought to the nearest limit: 0 and -3 give
        // the smallest zoom, 1e9 and infinity the largest.
        QTest::newRow("zero scale") << "" << 0.0 << min_zoom_scale();
        QTest::newRow("negative scale") << "" << -3.0 << min_zoom_scale();
        QTest::newRow("huge scale") << "" << 1e9 << max_zoom_scale();
        QTest::newRow("infinite scale") << "" << qInf() << max_zoom_scale();
    }

    void a_view_record_is_applied_only_when_whole_and_in_range()
    {
        QFETCH(QString, missing);
        QFETCH(double, scale);
        QFETCH(double, shown_scale);
        CanvasFixture fixture;
        canvas_input::show_around(QPointF(0, 0));
        Dict& record = CanvasFixture::shown().get_or_add_dict("view");
        for (const char* key : {"x", "y", "win.w", "win.h"})
            record.set_double(key, 10);
        record.set_double("scale", scale);
        record.doubles().erase(missing.toStdString());
        QSignalSpy changes(&canvas(), &GuiCircuit::circuit_changed);

        DialogAnswerer answerer;
        // Only an incomplete record brings up a dialog; a scale out of range is corrected without
        // a word.
        if (!missing.isEmpty())
            answerer.press("OK");
        rebuild();
        QCOMPARE(view().transform().m11(), shown_scale);
        // The rebuild reports one change, whether or not the record could be applied.
        QCOMPARE(changes.count(), 1);
        if (missing.isEmpty())
            return;
        QCOMPARE(answerer.seen().front().title, QString("Layout restoration error"));
        QVERIFY(answerer.seen().front().text.startsWith("There a layout restoration problem,\n"));
        QVERIFY(answerer.seen().front().text.contains("No such double: '" + missing + "'"));
    }

    void a_bad_comment_record_is_reported_and_the_canvas_stays_usable_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no y") << "y";
        // A rectangle that has begun with rect.x must be complete, so taking rect.w away makes the
        // record bad.
        QTest::newRow("rect.x without rect.w") << "rect.w";
    }

    void a_bad_comment_record_is_reported_and_the_canvas_stays_usable()
    {
        QFETCH(QString, missing);
        CanvasFixture fixture;
        fixture.add_note(QPointF(10, 20), QRectF(0, 0, 30, 30));
        // Writes the note's layout record, so that there is a key to take out.
        canvas().store_layout();
        Comment& comment = *CanvasFixture::shown().get_comment(0);
        comment.get_dict("layout").doubles().erase(missing.toStdString());

        DialogAnswerer answerer;
        answerer.press("OK");
        rebuild();
        QCOMPARE(answerer.seen().front().title, QString("Layout restoration error"));
        QVERIFY(answerer.seen().front().text.contains("No such double: '" + missing + "'"));
        // The note with the bad record is still made, so its text is not lost with its layout.
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
        QVERIFY(canvas().add_comment(QPointF(0, 0)));
    }

    void an_absent_or_empty_view_record_changes_nothing()
    {
        CanvasFixture fixture;
        canvas_input::show_around(QPointF(0, 0));
        view().setTransform(QTransform::fromScale(1.5, 1.5));
        MainWindow& window = *GuiApp::instance()->get_main_window();
        window.resize(650, 450);
        // The first rebuild runs without a view record, the second with an empty one. An empty
        // record counts as none and is not reported, unlike one that lacks just some of its keys.
        rebuild();
        CanvasFixture::shown().get_or_add_dict("view");
        rebuild();
        QCOMPARE(view().transform().m11(), 1.5);
        QCOMPARE(window.size(), QSize(650, 450));
    }

    void a_window_size_beyond_the_screen_in_the_record_leaves_the_window_as_it_is()
    {
        CanvasFixture fixture;
        canvas_input::show_around(QPointF(0, 0));
        MainWindow& window = *GuiApp::instance()->get_main_window();
        const QSize before = window.size();
        Dict& record = CanvasFixture::shown().get_or_add_dict("view");
        for (const char* key : {"x", "y", "scale"})
            record.set_double(key, 1);
        // The width is far beyond any screen and the height is negative. The other values are
        // valid, so the size alone is what must be passed over.
        record.set_double("win.w", 1e12);
        record.set_double("win.h", -5);
        rebuild();
        QCOMPARE(window.size(), before);
    }

    void a_rubber_band_selects_what_it_covers_data()
    {
        QTest::addColumn<QRectF>("band");
        QTest::addColumn<bool>("additive");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        // The notes stand far left of the circuit's boxes, so no band covers a wire end.
        QTest::newRow("over the first") << QRectF(-1000, 0, 50, 50) << false << true << false;
        // An additive band keeps what was selected before, so the second note stays selected
        // though the band does not touch it.
        QTest::newRow("over the first, additive") << QRectF(-1000, 0, 50, 50) << true << true << true;
        QTest::newRow("over nothing") << QRectF(-500, 500, 10, 10) << false << false << false;
        QTest::newRow("over both") << QRectF(-1000, 0, 150, 50) << false << true << true;
    }

    void a_rubber_band_selects_what_it_covers()
    {
        QFETCH(QRectF, band);
        QFETCH(bool, additive);
        QFETCH(bool, first);
        QFETCH(bool, second);
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiComment* one = fixture.add_note(QPointF(-1000, 0), QRectF(0, 0, 20, 20));
        GuiComment* two = fixture.add_note(QPointF(-900, 0), QRectF(0, 0, 20, 20));
        // The second note and every net start selected.
        canvas().clear_selection();
        two->set_selected(true);
        // Starting from selected shows that the band works out each net anew instead of leaving
        // the old state.
        for (GuiNet* net : canvas().nets())
            net->set_selected(true);
        canvas().select_in_rect(band, additive);
        QCOMPARE(one->is_selected(), first);
        QCOMPARE(two->is_selected(), second);
        // A net is selected exactly when two of its ends are.
        for (GuiNet* net : canvas().nets())
            QCOMPARE(net->is_selected(), net->selected_port_count() > 1);
    }

    void the_selection_is_cleared_and_asked_for_as_a_whole()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiComment* one = fixture.add_note(QPointF(0, 0), QRectF(0, 0, 20, 20));
        GuiComment* two = fixture.add_note(QPointF(100, 0), QRectF(0, 0, 20, 20));
        QVERIFY(!canvas().has_selection());
        one->set_selected(true);
        QVERIFY(canvas().has_selection());
        // Only a port is passed over when asked about itself.
        QVERIFY(canvas().has_selection(one));
        one->set_selected(false);
        QVERIFY(!canvas().port_items().empty());
        GuiPort* port = canvas().port_items().front();
        port->set_selected(true);
        // The port is the only thing selected, and it is left out when asked about itself.
        QVERIFY(!canvas().has_selection(port));
        // A selected element outside the canvas that goes away takes only
        // itself out of the count.
        {
            TestElement outside(std::string(), false);
            outside.set_selected(true);
            // The outside element is selected too, but it does not count for this canvas.
            QVERIFY(!canvas().has_selection(port));
        }
        two->set_selected(true);
        // Now something other than the port is selected. This also shows that the count is still
        // right after the outside element has gone.
        QVERIFY(canvas().has_selection(port));
        canvas().select_all();
        QVERIFY(one->is_selected() && two->is_selected());
        canvas().clear_selection();
        QVERIFY(!canvas().has_selection());
    }

    void clearing_frees_every_box_once()
    {
        CanvasFixture fixture;
        // A QPointer turns null when its object is destroyed, which is how the checks below see
        // what has been freed and when.
        QPointer<GuiComment> free_note = canvas().add_comment(QPointF(0, 0));
        QPointer<GuiComment> edited_note = canvas().add_comment(QPointF(100, 0));
        TestElement owner("remark\n");
        QPointer<GuiComment> attached = owner.get_comment();
        canvas_input::show_around(QPointF(0, 0));
        // Leaves an editor open, so that clear() has to deal with a note in the middle of an edit.
        edited_note->start_edit();

        canvas().clear();
        QVERIFY(canvas().comments().empty() && canvas().free_comments().empty());
        // Free notes are destroyed within clear(), without waiting for the event loop.
        QVERIFY(!free_note && !edited_note);
        QVERIFY(!owner.has_comment());
        // A comment attached to an element is taken off the scene at once, but its object lives on
        // until the deferred deletion.
        QCOMPARE(attached->scene(), nullptr);
        // Deferred deletions wait for the event loop, which does not run inside a test, so they
        // are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!attached);
        // The editor left open above must be gone from the scene along with its note.
        for (QGraphicsItem* item : GuiApp::instance()->get_main_window()->get_scene()->items())
            QVERIFY(!dynamic_cast<EditTextItem*>(item));
    }

    void a_removed_note_leaves_the_circuit()
    {
        CanvasFixture fixture;
        QPointer<GuiComment> note = canvas().add_comment(QPointF(0, 0));
        canvas().add_comment(QPointF(50, 0));
        // Takes the note out of the circuit and off the scene at once, while the object itself is
        // deleted later. The pointer may therefore still be used until the posted events are sent.
        canvas()._remove_free_comment(note);
        QCOMPARE(CanvasFixture::shown().comment_count(), std::size_t(1));
        QCOMPARE(canvas().comments().size(), std::size_t(1));
        QCOMPARE(note->scene(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!note);
    }

    void the_extent_is_that_of_the_drawn_items()
    {
        CanvasFixture fixture;
        QVERIFY(canvas().bounding_rect().isEmpty());
        GuiComment* note = fixture.add_note(QPointF(10, 10), QRectF(0, 0, 30, 30));
        // Compared with the item's bounding rectangle in the scene, which covers all it draws, and
        // not with the bare 30 by 30 box.
        QCOMPARE(canvas().bounding_rect(), note->sceneBoundingRect());
    }

    void locking_the_shown_circuit_locks_every_instance_of_its_type()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        // Two instances, u1 and u2, of one type read from one file. A lock set on either has to
        // show on the other.
        files.write("two.ctc", "Circuit alu \"lib/alu.ctc\"\nUnit alu u1\nUnit alu u2\n");
        files.open("two.ctc");
        LaidOutCircuit& root = *document().get_root_circuit();
        // Makes u1 the shown circuit, so the calls on the canvas below act on it while u2 is
        // looked at through the root.
        GuiApp::instance()->enter_sub_circuit("u1");
        QVERIFY(canvas().is_read_only());

        canvas().set_read_only(false);
        QVERIFY(!canvas().is_read_only());
        // Only u1 was unlocked through the canvas, yet u2 must be unlocked as well.
        QVERIFY(!files.sub(root, "u2").is_locked());
        canvas().set_read_only(true);
        QVERIFY(files.sub(root, "u2").is_read_only());
    }
};

// Supplies the main function. The moc output included below is needed because the Q_OBJECT class
// is defined in this source file.
TAVRION_GUI_APP_TEST_MAIN(GuiCircuitTest)
#include "GuiCircuitTest.moc"
