/*
 * Drives notes on a shown canvas with simulated mouse and key input and checks hit zones, moving,
 * resizing, selection, editing in place and the layout record. Points on a note are given in its
 * own coordinates and mapped to the scene before they are used as input. Edits are mostly judged
 * by the change in the edit count since the note was added, together with the name of the last
 * edit. The record tests go through load_layout and store_layout instead, where values out of
 * range are corrected and missing required keys throw.
 */
#include "Comment.h"
#include "Error.h"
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
#include "canvas/KeyboardModifiers.h"

#include <QGraphicsView>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextCursor>
#include <QtTest>

#include <cmath>

namespace {

// A note at the origin whose box (50, 50, 100, 50) lies clear of its text,
// which starts at the item's origin.
const QRectF box_clear_of_text(50, 50, 100, 50);

// Searches the whole scene by type. Null means that no text is being edited, which is how the
// tests below recognise that an edit ended or never began.
EditTextItem* open_editor()
{
    for (QGraphicsItem* item : GuiApp::instance()->get_main_window()->get_scene()->items())
        if (auto* editor = dynamic_cast<EditTextItem*>(item))
            return editor;
    return nullptr;
}

// Gives what the note would save now, so a test can compare values after loading or start from a
// complete, valid record.
Dict record_of(GuiComment& note)
{
    Dict record;
    note.store_layout(&record);
    return record;
}

} // namespace

class GuiCommentTest : public QObject {
    Q_OBJECT

private slots:
    // Zones run clockwise from 1 at the top-left corner to 8 at the left edge, 16 is the text and
    // 0 is everything else. The grip reaches 4 units to either side of the outline, here x 50 to
    // 150 and y 50 to 100, and a corner wins over the edges that meet in it.
    void zones_and_hover_cursors_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("zone");
        // The cursor the item shows while hovered there; -1 where the item is not hovered.
        QTest::addColumn<int>("cursor");
        QTest::newRow("top-left corner") << QPointF(50, 50) << 1 << int(Qt::SizeFDiagCursor);
        // Both coordinates are exactly 4 away from (50, 50), and the limit itself still belongs to
        // the corner.
        QTest::newRow("exactly grip from a corner") << QPointF(54, 54) << 1 << int(Qt::SizeFDiagCursor);
        // At 4.5 from the corner along x the corner is left, but y still lies on the top edge, so
        // the edge takes over.
        QTest::newRow("just past the grip") << QPointF(54.5, 50) << 2 << int(Qt::SizeVerCursor);
        QTest::newRow("top-right corner") << QPointF(152, 48) << 3 << int(Qt::SizeBDiagCursor);
        QTest::newRow("right edge") << QPointF(150, 75) << 4 << int(Qt::SizeHorCursor);
        QTest::newRow("bottom-right corner") << QPointF(150, 100) << 5 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom edge") << QPointF(100, 103) << 6 << int(Qt::SizeVerCursor);
        QTest::newRow("bottom-left corner") << QPointF(46, 100) << 7 << int(Qt::SizeBDiagCursor);
        QTest::newRow("left edge") << QPointF(47, 75) << 8 << int(Qt::SizeHorCursor);
        // Zone 0 is returned both here and off the item, so the zone alone does not tell whether
        // the note is hit; the cursor does.
        QTest::newRow("inside") << QPointF(100, 75) << 0 << int(Qt::OpenHandCursor);
        QTest::newRow("past the grip, off the item") << QPointF(100, 105) << 0 << -1;
        QTest::newRow("on the text") << QPointF(10, 5) << 16 << int(Qt::PointingHandCursor);
    }

    void zones_and_hover_cursors()
    {
        QFETCH(QPointF, point);
        QFETCH(int, zone);
        QFETCH(int, cursor);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        QCOMPARE(note->zone(point), zone);
        if (cursor < 0)
            return;

        canvas_input::show_around(QPointF(75, 75));
        // The mouse starts well away from the note so that the next move enters it afresh and sets
        // the cursor.
        canvas_input::move(QPointF(300, 300), Qt::NoButton);
        // The point is rounded to whole units, unlike the one given to zone(): (54.5, 50) becomes
        // (55, 50), which is 5 from the corner and so still on the top edge.
        canvas_input::move(note->mapToScene(point.toPoint()), Qt::NoButton);
        QCOMPARE(int(note->cursor().shape()), cursor);
    }

    // The threshold is a straight-line distance and must be exceeded: (3, 4) has length 5 and does
    // nothing, (6, 0) resizes. A move changes the offset and leaves the box alone, as the box is
    // relative to the note. Pulling the top edge up by 10 keeps the bottom at 100, so y becomes 40
    // and the height 60.
    void a_drag_beyond_five_units_is_one_named_edit_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("step");
        QTest::addColumn<bool>("paint_bg");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QPointF>("moved");
        QTest::addColumn<QRectF>("box");
        const QRectF same = box_clear_of_text;
        QTest::newRow("corner by 5") << QPointF(150, 100) << QPointF(3, 4) << true << "" << QPointF() << same;
        QTest::newRow("corner by 6") << QPointF(150, 100) << QPointF(6, 0) << true << "Resize Comment Box"
                                     << QPointF() << QRectF(50, 50, 106, 50);
        QTest::newRow("top edge up") << QPointF(100, 50) << QPointF(0, -10) << true << "Resize Comment Box"
                                     << QPointF() << QRectF(50, 40, 100, 60);
        QTest::newRow("text by 5") << QPointF(10, 5) << QPointF(5, 0) << true << "" << QPointF() << same;
        QTest::newRow("text by 30") << QPointF(10, 5) << QPointF(30, 0) << true << "Move Comment"
                                    << QPointF(30, 0) << same;
        QTest::newRow("painted inside") << QPointF(100, 75) << QPointF(0, 20) << true << "Move Comment"
                                        << QPointF(0, 20) << same;
        QTest::newRow("unpainted inside") << QPointF(100, 75) << QPointF(0, 20) << false << "" << QPointF()
                                          << same;
    }

    void a_drag_beyond_five_units_is_one_named_edit()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, step);
        QFETCH(bool, paint_bg);
        QFETCH(QString, edit);
        QFETCH(QPointF, moved);
        QFETCH(QRectF, box);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(200, 200), box_clear_of_text);
        note->set_paint_bg_flag(paint_bg);
        const int edits_before = fixture.edit_count();
        // Set up after the note is prepared, so that it counts the signals of the drag alone.
        QSignalSpy layout_changes(&CanvasFixture::canvas(), &GuiCircuit::layout_changed);

        canvas_input::show_around(QPointF(300, 300));
        // Mapped once before the press: the note follows the mouse, so mapping again during the
        // drag would give a shifted point.
        const QPointF start = note->mapToScene(from);
        canvas_input::press(start);
        // For the step of 6 this move covers 3 and stays below the threshold; the next one passes
        // it. The width still grows by the full 6 to 106, as the distance is measured from the
        // press.
        canvas_input::move(start + step / 2);
        canvas_input::move(start + step);
        canvas_input::release(start + step);

        QCOMPARE(fixture.edit_count() - edits_before, edit.isEmpty() ? 0 : 1);
        if (!edit.isEmpty())
            QCOMPARE(fixture.last_edit_name(), edit);
        QCOMPARE(layout_changes.count(), edit.isEmpty() ? 0 : 1);
        QCOMPARE(note->get_offset(), QPointF(200, 200) + moved);
        QCOMPARE(note->get_box(), box);
        // Holds for the rows without an edit too: a drag that came to nothing must not leave one
        // open.
        QVERIFY(!GuiApp::instance()->get_core_model()->is_edit_in_progress());
    }

    // The move shows on the canvas before the edit is accepted, so a refusal has to bring back
    // both the item's position and its stored offset. One message must appear, although the mouse
    // moves twice.
    void a_refused_edit_leaves_the_note_in_place()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiComment* note = fixture.add_note(QPointF(200, 200), box_clear_of_text);
        const int edits_before = fixture.edit_count();
        canvas_input::show_around(QPointF(300, 300));
        // The next snapshot cannot be written where a folder stands in its way.
        const int next = CanvasFixture::shown().get_versions().current;
        // The version is read after the note was added, since adding it is an edit as well. With
        // version 3 the name would be .temp.3.main.ctc.
        const QString snapshot = files.path(QString(".temp.%1.main.ctc").arg(next));
        // A file already there would keep mkpath from making a folder of that name.
        QFile::remove(snapshot);
        QVERIFY(QDir().mkpath(snapshot));

        DialogAnswerer answerer;
        answerer.press("OK");
        const QPointF start = note->mapToScene(QPointF(10, 5));
        canvas_input::press(start);
        canvas_input::move(start + QPointF(30, 0));
        canvas_input::move(start + QPointF(60, 0));
        canvas_input::release(start + QPointF(60, 0));

        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Edit refused"));
        QCOMPARE(note->scenePos(), QPointF(200, 200));
        QCOMPARE(note->get_offset(), QPointF(200, 200));
        QCOMPARE(fixture.edit_count(), edits_before);
    }

    // The side that is not dragged stays where it is and the size stops at 4. Pulling the right
    // edge to x 0 would give a width of -50 and leaves 4 from x 50. Pulling the top-left corner
    // past (150, 100) leaves the corner at (146, 96).
    void a_resize_never_goes_below_the_grip_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("right edge past the left") << QPointF(150, 75) << QPointF(0, 75) << QRectF(50, 50, 4, 50);
        QTest::newRow("top-left corner past the bottom-right")
            << QPointF(50, 50) << QPointF(400, 400) << QRectF(146, 96, 4, 4);
    }

    void a_resize_never_goes_below_the_grip()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRectF, box);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(200, 200), box_clear_of_text);
        canvas_input::show_around(QPointF(400, 400));
        canvas_input::drag(note->mapToScene(from), note->mapToScene(to));
        QCOMPARE(note->get_box(), box);
        // The z value comes from the logarithm of the box area, so a box that collapsed is where
        // it could stop being finite.
        QVERIFY(std::isfinite(note->zValue()));
    }

    // A plain click makes the clicked note the whole selection, while a click with Control held
    // adds a note or takes it out and leaves the others as they are.
    void a_click_toggles_the_selection()
    {
        CanvasFixture fixture;
        GuiComment* first = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        GuiComment* second = fixture.add_note(QPointF(300, 0), box_clear_of_text);
        canvas_input::show_around(QPointF(250, 75));
        const auto click = [](GuiComment* note) {
            const QPointF inside = note->mapToScene(QPointF(100, 75));
            canvas_input::press(inside);
            canvas_input::release(inside);
        };

        click(first);
        QVERIFY(first->is_selected());
        click(second);
        QVERIFY(!first->is_selected());
        QVERIFY(second->is_selected());
        set_keyboard_modifiers_for_test(Qt::ControlModifier);
        click(first);
        QVERIFY(first->is_selected() && second->is_selected());
        click(first);
        QVERIFY(!first->is_selected() && second->is_selected());
    }

    // With neither paint nor border the click point shows nothing of the note, so both a click and
    // a drag of 40 units each way must go past it.
    void the_bare_area_of_an_unpainted_box_neither_selects_nor_moves()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        note->set_paint_bg_flag(false);
        note->set_border_flag(false);
        canvas_input::show_around(QPointF(75, 75));
        const QPointF inside = note->mapToScene(QPointF(100, 75));
        canvas_input::press(inside);
        canvas_input::release(inside);
        QVERIFY(!note->is_selected());
        canvas_input::drag(inside, inside + QPointF(40, 40));
        QCOMPARE(note->get_offset(), QPointF(0, 0));
    }

    // An attached box stores its position relative to its owner. It starts at (-40, -70), and the
    // drag by (20, 30) makes that (-20, -40). With the owner moved to (500, 400) the box must be
    // at (480, 360) in the scene.
    void an_attached_box_keeps_its_offset_from_its_owner()
    {
        CanvasFixture fixture;
        TestElement owner("remark\n");
        owner.set_pos(QPointF(100, 100));
        GuiComment* box = owner.get_comment();
        QVERIFY(box);
        canvas_input::show_around(QPointF(100, 100));

        const QPointF on_text = box->mapToScene(QPointF(5, 5));
        canvas_input::drag(on_text, on_text + QPointF(20, 30));
        const QPointF offset = box->get_offset();
        QCOMPARE(offset, QPointF(-40, -70) + QPointF(20, 30));
        owner.set_pos(QPointF(500, 400));
        QCOMPARE(box->scenePos(), QPointF(500, 400) + offset);
    }

    // Border and text colours lose their alpha and become opaque, 0x12345678 turning into
    // 0xFF345678, while the background keeps its 0x40. Box values are cut to whole numbers, 1.9 to
    // 1 and 30.7 to 30, but the position keeps its fraction.
    void the_layout_record_keeps_colours_and_box()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        Dict record;
        record.set_double("x", 12.5);
        record.set_double("y", -7);
        record.set_double("border_colour", 0x12345678);
        record.set_double("text_colour", 0x80ABCDEF);
        record.set_double("background_colour", 0x40FEDCBA);
        record.set_double("rect.x", 1.9);
        record.set_double("rect.y", 2);
        record.set_double("rect.w", 30.7);
        record.set_double("rect.h", 40);
        record.set_double("border_style", 3);
        record.set_double("font_size", 20);
        record.set_bool("paint_bg", false);
        note->load_layout(&record);

        Dict stored = record_of(*note);
        QCOMPARE(stored.get_double("border_colour"), double(0xFF345678));
        QCOMPARE(stored.get_double("text_colour"), double(0xFFABCDEF));
        QCOMPARE(stored.get_double("background_colour"), double(0x40FEDCBA));
        QCOMPARE(note->get_box(), QRectF(1, 2, 30, 40));
        QCOMPARE(note->get_offset(), QPointF(12.5, -7));
        QCOMPARE(stored.get_double("border_style"), 3.0);
        QCOMPARE(stored.get_double("font_size"), 20.0);
        QVERIFY(!stored.get_bool("paint_bg"));
        // The record has no border key, so the note's own setting stays.
        QVERIFY(stored.get_bool("border"));
    }

    // Position is the required part of a record. Other keys may be absent, and the note then keeps
    // the style and box it was created with.
    void a_record_with_only_the_position_keeps_the_creators_style()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        Dict record;
        record.set_double("x", 5);
        record.set_double("y", 6);
        note->load_layout(&record);
        Dict stored = record_of(*note);
        QVERIFY(stored.get_bool("border") && stored.get_bool("paint_bg"));
        QCOMPARE(stored.get_double("text_colour"), double(0xFF808080));
        QCOMPARE(stored.get_double("font_size"), 12.0);
        QCOMPARE(note->get_box(), box_clear_of_text);
    }

    // NaN stands for a key taken out of the record. Once rect.x is present, rect.w is required.
    // Numbers are corrected in two ways: thickness, font size, width and position go to the
    // nearest limit, so 500 becomes 20, but an unknown border style falls back to 1, so 9 does not
    // become 5.
    void a_bad_record_fails_or_is_brought_into_range_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("stored");
        QTest::newRow("no x") << "x" << qQNaN() << "No such double: 'x'" << 0.0;
        QTest::newRow("no y") << "y" << qQNaN() << "No such double: 'y'" << 0.0;
        QTest::newRow("rect.x without rect.w") << "rect.w" << qQNaN() << "No such double: 'rect.w'" << 0.0;
        QTest::newRow("style 0") << "border_style" << 0.0 << "" << 1.0;
        QTest::newRow("style 9") << "border_style" << 9.0 << "" << 1.0;
        QTest::newRow("style 5") << "border_style" << 5.0 << "" << 5.0;
        QTest::newRow("thickness 0") << "border_thick" << 0.0 << "" << 1.0;
        QTest::newRow("thickness 500") << "border_thick" << 500.0 << "" << 20.0;
        QTest::newRow("font size 0") << "font_size" << 0.0 << "" << 1.0;
        QTest::newRow("font size 1e12") << "font_size" << 1e12 << "" << 200.0;
        QTest::newRow("negative width") << "rect.w" << -30.0 << "" << 0.0;
        QTest::newRow("far away") << "x" << 1e300 << "" << 1e6;
        QTest::newRow("colour beyond 32 bits") << "background_colour" << 1e20 << "" << double(0xFFFFFFFF);
    }

    void a_bad_record_fails_or_is_brought_into_range()
    {
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(QString, error);
        QFETCH(double, stored);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        // Starting from the note's own complete record leaves the one changed key as the sole
        // cause of the result.
        Dict record = record_of(*note);
        if (std::isnan(value))
            record.doubles().erase(key.toStdString());
        else
            record.set_double(key.toStdString(), value);

        QString thrown;
        try {
            note->load_layout(&record);
        } catch (const Error& failure) {
            thrown = QString::fromStdString(failure.message);
        }
        QCOMPARE(thrown, error);
        if (error.isEmpty())
            QCOMPARE(record_of(*note).get_double(key.toStdString()), stored);
        QVERIFY(std::isfinite(note->zValue()));
    }

    // For an area above zero z is -10 - 5 * log10(area): 10 by 10 gives -10 - 5 * 2 = -20, and 100
    // by 50 about -28.5. Larger boxes thus lie behind smaller ones. Zero area, which has no
    // logarithm, gives -10.
    void z_follows_the_box_area_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<double>("z");
        QTest::newRow("10 x 10") << QRectF(0, 0, 10, 10) << -20.0;
        QTest::newRow("100 x 50") << QRectF(0, 0, 100, 50) << -10 - 5 * std::log10(5000.0);
        QTest::newRow("no area") << QRectF(3, 3, 0, 0) << -10.0;
    }

    void z_follows_the_box_area()
    {
        QFETCH(QRectF, box);
        QFETCH(double, z);
        CanvasFixture fixture;
        QCOMPARE(fixture.add_note(QPointF(0, 0), box)->zValue(), z);
    }

    void a_double_click_edits_the_text_in_place_data()
    {
        // 0: the mouse is pressed on the empty canvas instead.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("edits");
        QTest::newRow("Return confirms") << int(Qt::Key_Return) << "<Note>x\n" << 1;
        QTest::newRow("Escape abandons") << int(Qt::Key_Escape) << "<Note>\n" << 0;
        QTest::newRow("a click elsewhere abandons") << 0 << "<Note>\n" << 0;
    }

    // One typed x is either stored by Return or dropped by Escape or a click elsewhere. The stored
    // text ends in a newline that the editor does not show. The signal is expected once for a
    // confirmed edit and not at all for an abandoned one.
    void a_double_click_edits_the_text_in_place()
    {
        QFETCH(int, key);
        QFETCH(QString, stored);
        QFETCH(int, edits);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(QPointF(0, 0), box_clear_of_text);
        const int edits_before = fixture.edit_count();
        QSignalSpy changes(&CanvasFixture::canvas(), &GuiCircuit::circuit_changed);
        canvas_input::show_around(QPointF(75, 75));
        canvas_input::double_click(note->mapToScene(QPointF(10, 5)));

        // A QPointer turns null when the editor is destroyed, which lets the last check see that
        // it was freed.
        QPointer<EditTextItem> editor = open_editor();
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), QString("<Note>"));
        QVERIFY(editor->hasFocus());
        // Without selection and with the cursor at the end, the typed x is appended and replaces
        // nothing.
        QTextCursor end = editor->textCursor();
        end.movePosition(QTextCursor::End);
        editor->setTextCursor(end);
        QTest::keyClick(&canvas_input::view(), Qt::Key_X);
        if (key)
            QTest::keyClick(&canvas_input::view(), Qt::Key(key));
        else
            canvas_input::drag(QPointF(600, 600), QPointF(600, 600));

        QCOMPARE(QString::fromStdString(note->get_dict()->text()), stored);
        QCOMPARE(fixture.edit_count() - edits_before, edits);
        if (edits)
            QCOMPARE(fixture.last_edit_name(), QString("Edit text"));
        QCOMPARE(changes.count(), edits);
        QCOMPARE(open_editor(), nullptr);
        // The editor has already left the scene but is freed by a deferred delete, which is
        // carried out here so the test can see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    // Tries all three ways to change a note with the mouse: a double click on the text, a drag of
    // the text and a drag of the bottom-right corner. Both drags go far beyond five units, so it
    // is the read-only state that stops them.
    void a_read_only_circuit_refuses_edits_and_moves()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiApp::instance()->enter_sub_circuit("u1");
        QVERIFY(CanvasFixture::canvas().is_read_only());
        // Above the sub-circuit's own parts, so that the clicks reach the note.
        const QPointF place(0, -300);
        GuiComment* note = fixture.add_note(place, box_clear_of_text);
        const int edits_before = fixture.edit_count();
        canvas_input::show_around(place + QPointF(75, 75));

        canvas_input::double_click(note->mapToScene(QPointF(10, 5)));
        QCOMPARE(open_editor(), nullptr);
        QCOMPARE(GuiApp::instance()->get_main_window()->statusBar()->currentMessage(),
                 QString("Circuit is read-only"));
        canvas_input::drag(note->mapToScene(QPointF(10, 5)), note->mapToScene(QPointF(60, 60)));
        canvas_input::drag(note->mapToScene(QPointF(150, 100)), note->mapToScene(QPointF(200, 200)));
        QCOMPARE(note->get_offset(), place);
        QCOMPARE(note->get_box(), box_clear_of_text);
        QVERIFY(!note->is_selected());
        QCOMPARE(fixture.edit_count(), edits_before);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiCommentTest)
#include "GuiCommentTest.moc"
