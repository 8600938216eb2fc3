#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"
#include "Error.h"
#include "common/AppSettings.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/ConnectionTarget.h"
#include "canvas/Corner.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/KeyboardModifiers.h"
#include "canvas/ZoomRange.h"

#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace canvas_input;
using namespace program_probe;

namespace {

CircuitScene& scene()
{
    return *window().get_scene();
}

// Fetched again at each call, so that a test that enters a sub-circuit gets the canvas shown then
// and not the earlier one.
GuiCircuit& canvas()
{
    return *GuiApp::instance()->get_gui_circuit();
}

QString status_text()
{
    return window().statusBar()->currentMessage();
}

// Sends the event to the viewport, where a real wheel event arrives. A delta of 120 is one notch
// of a common wheel, and the sign gives the direction. The modifiers are those set by HeldKeys.
void turn_wheel(QPointF scene_point, int delta)
{
    const QPoint point = view().mapFromScene(scene_point);
    QWheelEvent event(point, view().viewport()->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                      current_keyboard_modifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(view().viewport(), &event);
}

// Holds the modifiers for the canvas until the end of the scope.
struct HeldKeys {
    explicit HeldKeys(Qt::KeyboardModifiers modifiers) { set_keyboard_modifiers_for_test(modifiers); }
    // Goes back to no override at all, not to an earlier one, so two of these must not be nested:
    // the end of the inner one would also end the outer one's keys.
    ~HeldKeys() { set_keyboard_modifiers_for_test(std::nullopt); }
};

// Stands in for the items a connection drag can end on, and notes what
// reaches it.
class TargetItem : public QGraphicsObject, public ConnectionTarget {
public:
    // The item covers 40 by 40 units to the right of and below its position, which the points in
    // the drag tests rely on.
    QRectF boundingRect() const override { return QRectF(0, 0, 40, 40); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void set_connect_highlight(bool on) override { highlighted = on; }

    bool highlighted = false;
    int wheel_events = 0;

protected:
    // Counts the event and does not pass it on, so a test can tell whether the wheel reached an
    // item instead of the view.
    void wheelEvent(QGraphicsSceneWheelEvent*) override { ++wheel_events; }
};

// Replaces the connecting step with one that throws, so that the error handling around it can be
// tested.
class FailingConnectScene : public CircuitScene {
public:
    using CircuitScene::CircuitScene;

protected:
    void _connect() override { throw Error("no rule for %s", "this pair"); }
};

// The undo scope closes on return, so each note added this way is an edit of its own.
GuiComment* add_note(QPointF point)
{
    UndoScope scope(document(), "Add circuit comment");
    return canvas().add_comment(point);
}

} // namespace

class CircuitSceneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // With the flash setting at 0 the background is already white again when the flash test
        // reads it, so no test has to wait for it.
        AppSettings().set_text(CircuitScene::flash_setting_key, QStringLiteral("0"));
        window().resize(900, 700);
        window().show();
        // The tests turn scene points into viewport and screen positions, which needs a window
        // that is really shown and has its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    // Qt Test calls this after each test, including a failed one. The circuit is replaced before
    // the window is refreshed, so that the refresh shows the new one, and the view then returns to
    // scale 1 around the origin.
    void cleanup()
    {
        document().drop_circuit();
        document().new_circuit();
        window().refresh_all();
        view().setTransform(QTransform());
        view().centerOn(0, 0);
    }

    void zoom_steps_on_a_clamped_grid_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("exponent");
        QTest::addColumn<QString>("text");
        // Ten steps give a factor of 10.079, so one step is the cube root of 2 and three steps
        // double the scale.
        QTest::newRow("ten in") << 1.0 << 10 << 10.0 << "1007.9 %";
        // The grid ends at 15 steps either way, a factor of 32: 3200 % at the top and 1/32, about
        // 3.1 %, at the bottom.
        QTest::newRow("in beyond the top") << 1.0 << 20 << 15.0 << "3200.0 %";
        QTest::newRow("out beyond the bottom") << 1.0 << -20 << -15.0 << "  3.1 %";
        // A scale of 0.7 lies at about -1.54 steps. It is rounded to -2 first, and one step in
        // leads to -1, which is 79.4 %.
        QTest::newRow("in after a fit") << 0.7 << 1 << -1.0 << " 79.4 %";
        // From -0.4 steps the scale is rounded to 0 and then goes to 1. Merely moving to the next
        // grid line would have stopped at 0.
        QTest::newRow("in, rounding up") << std::pow(zoom_base, -0.4) << 1 << 1.0 << "126.0 %";
        QTest::newRow("out, rounding down") << std::pow(zoom_base, 0.4) << -1 << -1.0 << " 79.4 %";
        // A negative scale has no logarithm and so no place on the grid. The step is counted from
        // 0, which gives 126.0 %.
        QTest::newRow("mirrored scale starts over") << -2.0 << 1 << 1.0 << "126.0 %";
    }

    void zoom_steps_on_a_clamped_grid()
    {
        QFETCH(double, start);
        QFETCH(int, steps);
        QFETCH(double, exponent);
        QFETCH(QString, text);
        view().setTransform(QTransform::fromScale(start, start));
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? scene().zoom_in() : scene().zoom_out();
        const QTransform transform = view().transform();
        QVERIFY(qFuzzyCompare(transform.m11(), std::pow(zoom_base, exponent)));
        QCOMPARE(transform.m22(), transform.m11());
        // Zooming must leave no rotation, shear or shift in the transform, just the equal scale in
        // both directions.
        QVERIFY(transform.m12() == 0 && transform.m21() == 0 && transform.dx() == 0);
        // The number is padded to five characters, hence the leading spaces in the expected texts
        // below 100 %.
        QCOMPARE(status_text(), text);
        QCOMPARE(view().transformationAnchor(), QGraphicsView::AnchorUnderMouse);

        scene().zoom_reset();
        QVERIFY(view().transform().isIdentity());
    }

    void zoom_to_fit_shows_every_note_and_the_next_step_returns_to_the_grid()
    {
        // The notes lie almost 3000 units apart, too far for a window 900 wide at normal scale, so
        // fitting them has to shrink the view.
        const QList<GuiComment*> notes = {add_note(QPointF(-1500, -900)), add_note(QPointF(1400, 800))};
        scene().zoom_to_fit();
        const QRectF shown = view().mapToScene(view().viewport()->rect()).boundingRect();
        for (GuiComment* note : notes)
            QVERIFY(shown.contains(note->sceneBoundingRect()));
        scene().zoom_in();
        // Recovers the number of steps from the scale. Fitting may end between two grid lines, but
        // after one step the number must be whole.
        const double exponent = std::log(view().transform().m11()) / std::log(zoom_base);
        // qFuzzyCompare compares relative to the size of its values and fails close to zero, so
        // both sides are raised by 100.
        QVERIFY(qFuzzyCompare(exponent + 100, std::round(exponent) + 100));
    }

    void the_wheel_zooms_with_control_and_otherwise_scrolls_past_the_items()
    {
        TargetItem item;
        scene().addItem(&item);
        QScrollBar* scroll = view().verticalScrollBar();
        const int scrolled_from = scroll->value();
        // The pointer is over the item, yet the view has to scroll and the item must not see the
        // event.
        turn_wheel(QPointF(10, 10), -120);
        QVERIFY(scroll->value() != scrolled_from);
        QCOMPARE(item.wheel_events, 0);
        QVERIFY(view().transform().isIdentity());

        HeldKeys control(Qt::ControlModifier);
        turn_wheel(QPointF(10, 10), 120);
        QVERIFY(qFuzzyCompare(view().transform().m11(), zoom_base));
        // The scale stands one step in. The turn back leads to 0, and the turn with delta 0 counts
        // as a step out as well, which ends at -1 step.
        turn_wheel(QPointF(10, 10), -120);
        turn_wheel(QPointF(10, 10), 0);
        QVERIFY(qFuzzyCompare(view().transform().m11(), 1 / zoom_base));
        // The item lives on the stack, so it is taken out of the scene, which would otherwise own
        // it.
        scene().removeItem(&item);
    }

    void flash_tints_for_a_moment_and_read_only_turns_blue()
    {
        scene().flash_error(QStringLiteral("Not here"));
        QCOMPARE(status_text(), QStringLiteral("Not here"));
        QCOMPARE(scene().backgroundBrush().color(), QColor(Qt::white));

        DocumentFixture fixture;
        fixture.open("main.ctc");
        window().enter_sub_circuit("u1");
        // A read-only circuit is shown on light blue, and the lock button is checked as long as
        // that state lasts.
        QCOMPARE(scene().backgroundBrush().color(), QColor(0xE0, 0xF0, 0xFF));
        auto* lock = child<QPushButton>("_readonly_button");
        QVERIFY(lock->isEnabled() && lock->isChecked());
        lock->click();
        QVERIFY(!canvas().is_read_only());
        // The brush set on the scene and the one the scene works out for its state are both
        // checked, as they could drift apart.
        QCOMPARE(scene().backgroundBrush().color(), QColor(Qt::white));
        QCOMPARE(scene().background_brush().color(), QColor(Qt::white));
        lock->click();
        QVERIFY(canvas().is_read_only());
        QCOMPARE(scene().backgroundBrush().color(), QColor(0xE0, 0xF0, 0xFF));
        window().leave_sub_circuit();
    }

    void the_background_menu_offers_what_the_shown_circuit_allows_data()
    {
        QTest::addColumn<QString>("sub_circuit");
        QTest::addColumn<QStringList>("enabled");
        // At the root there is nothing to leave, so "Leave Sub-Circuit" is disabled there. An
        // empty name in the first column means that no sub-circuit is entered.
        QTest::newRow("root") << "" << QStringList{"Make Sub-Circuit", "Import Circuit from File...", "Add note"};
        QTest::newRow("local sub-circuit") << "s1"
                                           << QStringList{"Make Sub-Circuit", "Leave Sub-Circuit",
                                                          "Import Circuit from File...", "Add note"};
        // In a read-only circuit the entries that would change it are disabled, and leaving it
        // remains possible.
        QTest::newRow("read-only import") << "u1" << QStringList{"Leave Sub-Circuit"};
    }

    void the_background_menu_offers_what_the_shown_circuit_allows()
    {
        QFETCH(QString, sub_circuit);
        QFETCH(QStringList, enabled);
        DocumentFixture fixture;
        fixture.open("main.ctc");
        if (!sub_circuit.isEmpty())
            window().enter_sub_circuit(sub_circuit.toStdString());
        DialogAnswerer answerer;
        // The menu is closed without a choice, so the test looks at its entries and changes
        // nothing.
        answerer.dismiss();
        press(QPointF(300, 300), Qt::RightButton);
        release(QPointF(300, 300), Qt::RightButton);
        QCOMPARE(answerer.seen().size(), 1);
        // The same entries are listed in all three cases, with "|" for a separator. What differs
        // between the cases is which of them are enabled.
        QCOMPARE(answerer.seen().at(0).entries,
                 (QStringList{"Make Sub-Circuit", "Leave Sub-Circuit", "|", "Import Circuit from File...", "|",
                              "Add note"}));
        QCOMPARE(answerer.seen().at(0).enabled_entries, enabled);
        document().leave_to_root();
    }

    void add_note_from_the_menu_is_one_undoable_edit_at_the_cursor()
    {
        const QPointF point(120, 80);
        // The note is expected where the pointer is, so the real cursor is put on the point that
        // is pressed afterwards.
        QCursor::setPos(view().viewport()->mapToGlobal(view().mapFromScene(point)));
        DialogAnswerer answerer;
        answerer.choose(QStringLiteral("Add note"));
        press(point, Qt::RightButton);
        release(point, Qt::RightButton);
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
        GuiComment* note = *canvas().free_comments().begin();
        // Less than 2 units off is accepted, because the position passes through whole screen
        // pixels on its way.
        QVERIFY(QLineF(note->pos(), point).length() < 2);
        QCOMPARE(document().get_current_circuit()->get_comments().size(), std::size_t(1));
        QVERIFY(document().get_current_circuit()->has_unsaved_changes());
        QVERIFY(document().can_undo());
        // One undo has to remove the note from the canvas and from the circuit alike.
        document().undo();
        QVERIFY(canvas().free_comments().empty());
        QVERIFY(document().get_current_circuit()->get_comments().empty());
    }

    void the_click_that_opened_the_background_menu_opens_no_other_menu()
    {
        // The window system asks for a context menu after the press, when the
        // new note already lies under the pointer.
        const QPointF point(120, 80);
        QCursor::setPos(view().viewport()->mapToGlobal(view().mapFromScene(point)));
        DialogAnswerer answerer;
        answerer.choose(QStringLiteral("Add note"));
        press(point, Qt::RightButton);
        context_menu(point);
        release(point, Qt::RightButton);
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
        // One menu in all: the background menu. A second entry would be the menu of the new note
        // under the pointer.
        QCOMPARE(answerer.seen().size(), 1);
    }

    void a_right_press_on_an_item_opens_no_background_menu()
    {
        GuiComment* note = add_note(QPointF(40, 40));
        // Makes sure that the press below really hits the note, as an empty spot would open the
        // background menu.
        QCOMPARE(scene().itemAt(note->get_pos(), QTransform()), note);
        // Expecting no menu: one that opens is recorded here (and fails the
        // test besides).
        DialogAnswerer answerer;
        press(note->get_pos(), Qt::RightButton);
        release(note->get_pos(), Qt::RightButton);
        QCOMPARE(answerer.seen().size(), 0);
    }

    void the_add_note_action_steps_notes_apart()
    {
        // In the middle of the view, so that showing the first note scrolls
        // nothing.
        view().centerOn(0, 0);
        QCursor::setPos(view().viewport()->mapToGlobal(view().mapFromScene(QPointF(0, 0))));
        QAction* add = child("actionAdd_Comment_2");
        // The cursor stays where it is between the two calls, so without a step the second note
        // would cover the first exactly.
        add->trigger();
        add->trigger();
        QCOMPARE(canvas().free_comments().size(), std::size_t(2));
        QList<QPointF> places;
        for (GuiComment* note : canvas().free_comments())
            places << note->pos();
        // Sorted by x, since the notes come in no order the test could count on. The second is
        // then the one 5 further right and 5 further down.
        std::sort(places.begin(), places.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        QCOMPARE(places[1] - places[0], QPointF(5, 5));
        QVERIFY(window().windowTitle().endsWith(" *"));
        document().undo();
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
    }

    void rubber_band_selects_what_it_covers_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("additive");
        QTest::newRow("plain") << int(Qt::NoModifier) << false;
        QTest::newRow("with shift") << int(Qt::ShiftModifier) << true;
        QTest::newRow("with control") << int(Qt::ControlModifier) << true;
    }

    void rubber_band_selects_what_it_covers()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, additive);
        GuiComment* first = add_note(QPointF(-300, -200));
        GuiComment* second = add_note(QPointF(100, 100));
        first->set_selected(true);
        QGraphicsRectItem* band = nullptr;
        // The band exists in the scene, hidden, before a drag begins. It is found as the first
        // rectangle item there.
        for (QGraphicsItem* item : scene().items())
            band = band ? band : qgraphicsitem_cast<QGraphicsRectItem*>(item);
        QVERIFY(band && !band->isVisible());

        HeldKeys keys{Qt::KeyboardModifiers(modifiers)};
        // The drag starts on empty canvas, 60 units above and to the left of the note's position.
        const QPointF from = second->get_pos() - QPointF(60, 60);
        press(from);
        // The band now spans 20 units and ends 40 short of the note's position, so it shows but
        // selects nothing yet.
        move(from + QPointF(20, 20));
        QVERIFY(band->isVisible());
        QVERIFY(!second->is_selected());
        move(second->get_pos() + QPointF(30, 30));
        QVERIFY(second->is_selected());
        // The first note lies far outside the band, so it stays selected only when a modifier
        // makes the band add to the selection.
        QCOMPARE(first->is_selected(), additive);
        // Back over nothing: a replacing band lets go of what it left, an
        // adding one keeps it.
        move(from + QPointF(20, 20));
        release(from + QPointF(20, 20));
        QVERIFY(!band->isVisible());
        QCOMPARE(second->is_selected(), additive);
        QCOMPARE(first->is_selected(), additive);
    }

    void a_click_on_empty_canvas_clears_the_selection_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("still") << 0.0 << int(Qt::NoModifier) << true;
        // A small slip of the hand still counts as a click. The limit lies between 3 and 5 units,
        // and anything longer is a drag.
        QTest::newRow("3 units off") << 3.0 << int(Qt::NoModifier) << true;
        QTest::newRow("5 units off") << 5.0 << int(Qt::NoModifier) << false;
        QTest::newRow("with shift") << 0.0 << int(Qt::ShiftModifier) << false;
        QTest::newRow("with control") << 0.0 << int(Qt::ControlModifier) << false;
    }

    // The press lands away from the note. With Shift or Control held the selection is kept, since
    // those keys are for adding to it.
    void a_click_on_empty_canvas_clears_the_selection()
    {
        QFETCH(double, distance);
        QFETCH(int, modifiers);
        QFETCH(bool, cleared);
        GuiComment* note = add_note(QPointF(-200, -100));
        note->set_selected(true);
        HeldKeys keys{Qt::KeyboardModifiers(modifiers)};
        press(QPointF(300, 200));
        release(QPointF(300 + distance, 200));
        QCOMPARE(note->is_selected(), !cleared);
    }

    void a_connection_drag_highlights_its_target_and_forgets_it_when_done()
    {
        auto* item = new TargetItem;
        item->setPos(100, 100);
        scene().addItem(item);
        scene().begin_connection(QPointF(10.7, 20.2), nullptr);
        QVERIFY(scene().is_connecting());
        // Moved with no button down: the drag begun above follows the pointer by itself until a
        // button is released.
        move(QPointF(120, 120), Qt::NoButton);
        QVERIFY(item->highlighted);
        QList<QGraphicsLineItem*> lines;
        for (QGraphicsItem* found : scene().items())
            if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(found))
                lines << line;
        QCOMPARE(lines.size(), 2);
        for (QGraphicsLineItem* line : lines) {
            const bool shadow = line->pen().color() == QColor(0x80, 0x40, 0x40);
            QVERIFY(shadow || line->pen().color() == QColor(0xFF, 0x80, 0x80));
            // The start point loses its fractions, so (10.7, 20.2) becomes (10, 20), and the
            // shadow line lies one unit further right and down at (11, 21).
            QCOMPARE(line->line().p1(), shadow ? QPointF(11, 21) : QPointF(10, 20));
        }
        move(QPointF(300, 300), Qt::NoButton);
        QVERIFY(!item->highlighted);
        move(QPointF(110, 130), Qt::NoButton);
        QVERIFY(item->highlighted);

        // Released over the target, so the highlight has to go because the drag is over and not
        // because the pointer left.
        release(QPointF(110, 130));
        QVERIFY(!scene().is_connecting());
        QVERIFY(!item->highlighted);
        for (QGraphicsItem* found : scene().items())
            QVERIFY(!qgraphicsitem_cast<QGraphicsLineItem*>(found));
        // The canvas goes, as after an undo; the next move touches nothing.
        delete item;
        move(QPointF(200, 200), Qt::NoButton);
    }

    void a_target_taken_away_during_the_drag_is_let_go()
    {
        auto* deleted = new TargetItem;
        auto* removed = new TargetItem;
        removed->setPos(200, 0);
        for (TargetItem* item : {deleted, removed})
            scene().addItem(item);
        scene().begin_connection(QPointF(0, 0), nullptr);
        // The point (10, 10) lies on the first item, and (210, 10) further down lies on the
        // second, which was moved to x = 200.
        move(QPointF(10, 10), Qt::NoButton);
        QVERIFY(deleted->highlighted);
        // Deleted while it is the highlighted target. The next move would switch its highlight
        // off, so the scene must have let go of the pointer by then.
        delete deleted;
        move(QPointF(210, 10), Qt::NoButton);
        QVERIFY(removed->highlighted);
        scene().removeItem(removed);
        release(QPointF(210, 10));
        // Still highlighted, which shows that the scene did not touch the item again after it was
        // taken out. Switching it off would mean that the scene still held on to it.
        QVERIFY(removed->highlighted);
        // removeItem() hands the item back to the caller, so the test has to delete it.
        delete removed;
        move(QPointF(200, 200), Qt::NoButton);
    }

    void a_failing_connection_is_reported_and_the_drag_ends()
    {
        // A second scene on the same circuit, with a view of its own. The main window's scene is
        // not involved in this drag.
        FailingConnectScene failing(*GuiApp::instance(), *GuiApp::instance()->get_gui_circuit(), window().statusBar(),
                                    &window());
        QGraphicsView failing_view(&failing);
        failing.set_view(&failing_view);
        failing.begin_connection(QPointF(0, 0), nullptr);
        DialogAnswerer answerer;
        answerer.press(QStringLiteral("OK"));
        // The click ends the drag, which calls the failing step. The error must end in a message
        // box and not leave the event handler, as Qt does not support exceptions passing through
        // its event handling.
        QTest::mouseClick(failing_view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Internal error"));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Unhandled internal error: 'no rule for this pair'"));
        // The drag has to end in spite of the error; otherwise the next click would try the same
        // connection again.
        QVERIFY(!failing.is_connecting());
    }

    void corners_hold_the_least_extent()
    {
        const QRectF extent = scene().itemsBoundingRect();
        // Even an empty canvas spans 8000 by 4000 units around the origin, which gives the view
        // room to scroll.
        QVERIFY(extent.contains(QRectF(-4000, -2000, 8000, 4000)));
        int corners = 0;
        for (QGraphicsItem* item : scene().items())
            corners += dynamic_cast<Corner*>(item) != nullptr;
        QCOMPARE(corners, 4);
        // The corner items hold the scene's extent but do not count as part of the circuit, whose
        // own bounds stay empty.
        QVERIFY(canvas().bounding_rect().isEmpty());
    }
};

TAVRION_GUI_APP_TEST_MAIN(CircuitSceneTest)
#include "CircuitSceneTest.moc"
