/*
 * Checks what canvas elements share, using a bare TestElement: the drag state kept between press
 * and release, the keyboard modifiers, and the life of an attached comment box. Drag tests pass
 * hand-made mouse events straight to the element, without a view. A box belongs to its element but
 * is also listed by the canvas, so the tests look at both sides when one is made or dropped. The
 * comment text itself stays in the core object and outlives the box.
 */
#include "Comment.h"
#include "Support/CanvasFixture.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/TestElement.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/KeyboardModifiers.h"

#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// The event type is a move even when the event is handed to begin_drag; the tests vary just the
// scene position and the button.
std::unique_ptr<QGraphicsSceneMouseEvent> mouse_at(QPointF scene_pos, Qt::MouseButton button = Qt::LeftButton)
{
    auto event = std::make_unique<QGraphicsSceneMouseEvent>(QEvent::GraphicsSceneMouseMove);
    event->setScenePos(scene_pos);
    event->setButton(button);
    return event;
}

// Carries out pending deleteLater calls at once, so that a test can check that the objects are
// gone.
void free_deferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class GuiElementTest : public QObject {
    Q_OBJECT

private slots:
    // The state is worked out anew at each move from the distance to the press at (100, 100) and
    // is not kept once reached: 3 is no drag, 3.01 is, (101, 102) at about 2.24 is none again, and
    // 3.1 upwards is.
    void a_drag_starts_strictly_beyond_three_units()
    {
        CanvasFixture fixture;
        TestElement element;
        element.setPos(10, 20);
        auto press = mouse_at(QPointF(100, 100), Qt::RightButton);
        element.begin_drag(press.get());
        QVERIFY(element.right_button_pressed() && !element.left_button_pressed());
        QCOMPARE(element.drag_start_pos(), QPointF(10, 20));

        const struct {
            QPointF mouse;
            bool dragged;
        } steps[] = {{{103, 100}, false}, {{103.01, 100}, true}, {{101, 102}, false}, {{100, 96.9}, true}};
        for (const auto& step : steps) {
            auto move = mouse_at(step.mouse);
            element.update_drag_state(move.get());
            QVERIFY2(element.is_dragged() == step.dragged, qPrintable(QString::number(step.mouse.x())));
        }

        // The mouse is (30, -10) away from the press, and the element started at (10, 20), so it
        // lands on (40, 10).
        element.drag_to(QPointF(130, 90));
        QCOMPARE(element.pos(), QPointF(40, 10));
        element.end_drag();
        QVERIFY(!element.is_dragged() && !element.right_button_pressed());
        QCOMPARE(element.drag_start_mouse_pos(), QPointF());
    }

    void modifiers_are_read_at_the_call()
    {
        set_keyboard_modifiers_for_test(Qt::ShiftModifier);
        QVERIFY(GuiElement::shift_held() && !GuiElement::control_held());
        set_keyboard_modifiers_for_test(Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(GuiElement::shift_held() && GuiElement::control_held());
        // An empty value takes the test's modifiers away again, so neither key may read as held.
        set_keyboard_modifiers_for_test(std::nullopt);
        QVERIFY(!GuiElement::shift_held() && !GuiElement::control_held());
    }

    void a_box_is_made_at_construction_only_when_asked_and_there_is_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("now");
        QTest::addColumn<bool>("box");
        QTest::newRow("text, now") << "remark\n" << true << true;
        QTest::newRow("text, later") << "remark\n" << false << false;
        QTest::newRow("no text, now") << "" << true << false;
    }

    void a_box_is_made_at_construction_only_when_asked_and_there_is_text()
    {
        QFETCH(QString, text);
        QFETCH(bool, now);
        QFETCH(bool, box);
        CanvasFixture fixture;
        TestElement element(text.toStdString(), now);
        QCOMPARE(element.has_comment(), box);
        QCOMPARE(CanvasFixture::canvas().comments().size(), std::size_t(box ? 1 : 0));
    }

    // Empty text still makes a box but leaves the core text untouched, while other text replaces
    // it. With the element at (100, 200), the box belongs at (100, 180), an offset of (0, -20).
    void adding_a_comment_puts_the_box_twenty_units_above_its_element_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty text, no box") << "" << "" << "";
        QTest::newRow("empty text keeps the core text") << "kept\n" << "" << "kept\n";
        QTest::newRow("new text") << "old\n" << "<Comment>\n" << "<Comment>\n";
    }

    void adding_a_comment_puts_the_box_twenty_units_above_its_element()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        CanvasFixture fixture;
        TestElement element(before.toStdString(), false);
        element.set_pos(QPointF(100, 200));
        const int edits_before = fixture.edit_count();

        element.add_comment(text.toStdString());
        GuiComment* box = element.get_comment();
        QVERIFY(box);
        QCOMPARE(box->get_owner(), &element);
        QCOMPARE(box->scenePos(), QPointF(100, 180));
        QCOMPARE(QString::fromStdString(element.core_object().comment_text()), after);
        // The test element is no part of the circuit: its box changes no file
        // and so leaves no undo step.
        QCOMPARE(fixture.edit_count() - edits_before, 0);

        // The box is moved away first to show that adding again reuses the same box, puts it back
        // at (0, -20) and replaces its text.
        box->set_offset(QPointF(50, 50));
        element.add_comment("again\n");
        QCOMPARE(element.get_comment(), box);
        QCOMPARE(box->get_offset(), QPointF(0, -20));
        QCOMPARE(box->display_text(), QString("again"));
    }

    // Covers both ways to drop a box: remove_comment on the first one, and destruction of the
    // element with the second. Either way the box leaves the scene and the canvas list at once and
    // is freed later.
    void a_dropped_box_leaves_the_scene_and_is_freed_once()
    {
        CanvasFixture fixture;
        QPointer<GuiComment> kept_until_dropped;
        QPointer<GuiComment> kept_until_destroyed;
        {
            TestElement element("remark\n");
            TestElement other;
            // This element has no text and so no box; removing one must then do nothing.
            other.remove_comment();
            kept_until_dropped = element.get_comment();
            element.remove_comment();
            QVERIFY(!element.has_comment());
            QCOMPARE(kept_until_dropped->scene(), nullptr);
            QVERIFY(CanvasFixture::canvas().comments().empty());
            QCOMPARE(element.core_object().comment_text(), std::string("remark\n"));

            // The core text survived the removal, so a new box can be made from it.
            element.ensure_comment_item();
            kept_until_destroyed = element.get_comment();
            QCOMPARE(CanvasFixture::canvas().comments().size(), std::size_t(1));
        }
        QCOMPARE(kept_until_destroyed->scene(), nullptr);
        QVERIFY(CanvasFixture::canvas().comments().empty());
        free_deferred();
        QVERIFY(!kept_until_dropped && !kept_until_destroyed);
    }

    // Inside u1 the circuit is read-only, so the edit is refused as a whole: neither a box nor the
    // core text may be left behind.
    void a_refused_edit_makes_no_box()
    {
        CanvasFixture fixture;
        DocumentFixture files;
        files.open("main.ctc");
        GuiApp::instance()->enter_sub_circuit("u1");
        TestElement element;
        element.add_comment("<Comment>\n");
        QVERIFY(!element.has_comment());
        QCOMPARE(element.core_object().comment_text(), std::string());
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiElementTest)
#include "GuiElementTest.moc"
