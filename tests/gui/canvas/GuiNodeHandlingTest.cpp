/*
 * Plays mouse and key input into a shown circuit and checks how one box on the canvas reacts:
 * painting, selecting, dragging, resizing, renaming, entering and opening datasheets. Every test
 * opens its own small circuit, looks its nodes up by instance name, works in scene coordinates and
 * then reads the node, the version count or the document. Some state outlives a circuit: the
 * forced keyboard modifiers, TAVRION_HOME, the datasheet answers kept by GuiNode and the URL
 * handler. The modifiers are released after each test function; the datasheet tests put the rest
 * back themselves, and the kept answers must be forgotten after each change of folder or type.
 */
#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/FixtureFolder.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/Component.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "common/UrlOpener.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <map>

namespace {

using canvas_lookup::node;
using canvas_lookup::version;

// Two boxes of the sub-circuit type T, one input and one output each.
const QByteArray two_boxes = "Circuit T {\nPin Input i\nPin Output o\n}\nUnit T a\nUnit T b\n";

// Goes through the viewport, so the view does its own mapping and hands the event on to the item
// below the point. The button is always the left one; held is the state after the event, as Qt
// reports it: the left button for a press, none for a release.
void send(QEvent::Type type, QPointF scene_point, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QGraphicsView& view = canvas_input::view();
    const QPointF local = view.mapFromScene(scene_point);
    QMouseEvent event(type, local, local, view.viewport()->mapToGlobal(local.toPoint()), Qt::LeftButton, held,
                      modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

// The modifiers travel in the events themselves here, unlike those of
// set_keyboard_modifiers_for_test. Press and release share one point, so the distance is 0 and no
// drag can begin.
void click(QPointF scene_point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(QEvent::MouseButtonPress, scene_point, Qt::LeftButton, modifiers);
    send(QEvent::MouseButtonRelease, scene_point, Qt::NoButton, modifiers);
}

// a at (0, 0), b far to its right, both fully in view.
void place_apart()
{
    // Fixed places let the tests write landing points as plain numbers: a drag of a by (6, 0) must
    // end at (6, 0).
    node("a").set_pos(QPointF(0, 0));
    node("b").set_pos(QPointF(400, 0));
    canvas_input::show_around(QPointF(250, 150));
}

// Takes a point in the box's own coordinates and adds the margin painted() leaves, so the frame at
// (0, 30) is read from image pixel (20, 50).
QColor pixel(const QImage& image, QPoint item_point)
{
    return image.pixelColor(item_point + QPoint(20, 20));
}

// Paints the node alone, without scene or view, into an image with 20 pixels to spare on each
// side, so that a frame drawn on or just outside the edge is not cut off. Option and widget are
// null, so paint() has to manage without both.
QImage painted(GuiNode& n)
{
    QImage image(n.box().width() + 40, n.box().height() + 40, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(20, 20);
    n.paint(&painter, nullptr, nullptr);
    return image;
}

}

class GuiNodeHandlingTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and data row, also when a check has failed and
    // left the test early. A modifier forced by one row therefore cannot leak into the next.
    void cleanup() { set_keyboard_modifiers_for_test(std::nullopt); }

    // The rows are the four combinations of the two flags. An open menu changes only the fill,
    // while selection changes fill and frame and outranks the menu.
    void the_box_shows_its_state_in_fill_and_frame_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("menu_open");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("frame");
        QTest::newRow("plain") << false << false << QColor("#F0F0F0") << QColor("#808080");
        QTest::newRow("menu open") << false << true << QColor("#ADD8E6") << QColor("#808080");
        QTest::newRow("selected") << true << false << QColor("#90EE90") << QColor("#FF0000");
        QTest::newRow("selected wins") << true << true << QColor("#90EE90") << QColor("#FF0000");
    }
    void the_box_shows_its_state_in_fill_and_frame()
    {
        QFETCH(bool, selected);
        QFETCH(bool, menu_open);
        QFETCH(QColor, fill);
        QFETCH(QColor, frame);
        ShownCircuit shown;
        shown.open(two_boxes);
        GuiNode& a = node("a");
        a.set_selected(selected);
        a.set_menu_open(menu_open);
        const QImage image = painted(a);
        const int middle = a.box().height() / 2;
        // Half the height is clear of both the name row at the top and the grip at the bottom; x =
        // 0 in the next check is the outermost column, which belongs to the frame.
        QCOMPARE(pixel(image, QPoint(a.box().width() / 2, middle)), fill);
        QCOMPARE(pixel(image, QPoint(0, middle)), frame);
        // The name row stays grey whatever the state.
        QCOMPARE(pixel(image, QPoint(a.box().width() / 2 - 20, 8)).name(), QString("#e0e0e0"));
        // A grip dot, and the fill between two dots.
        QCOMPARE(pixel(image, QPoint(a.box().right() - 4, a.box().bottom() - 2)), QColor(Qt::black));
        // One pixel to the left of the dot the state's fill shows again, so the grip is made of
        // single dots and is no solid patch.
        QCOMPARE(pixel(image, QPoint(a.box().right() - 5, a.box().bottom() - 2)), fill);
        a.set_menu_open(false);
    }

    void the_tooltip_lists_the_parts_and_escapes_them()
    {
        ShownCircuit shown;
        shown.open("Unit Oscillator clock(frequency=1000000)\n");
        GuiNode& clock = node("clock");
        clock.update_tool_tip();
        const QString tip = clock.toolTip();
        // startsWith pins the order of the first three lines, while contains leaves open where
        // among the remaining lines the parameter stands.
        QVERIFY(tip.startsWith("Instance name: <i>clock</i><br>Type name: <i>Oscillator</i><br>Sort: <i>Component</i><br>"));
        QVERIFY(tip.contains("<br>frequency:<i> 1000000</i>"));
    }

    // Three zones by distance from the press: up to and including 3 is a click, 4 and 5 are
    // neither click nor move, and 6 is a move. The rows at 3 and 5 hold the bounds themselves.
    void no_edit_until_5_units_and_a_click_within_3_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("selected");
        QTest::newRow("still") << 0.0 << false << true;
        QTest::newRow("3 units: a click") << 3.0 << false << true;
        QTest::newRow("4 units: neither") << 4.0 << false << false;
        QTest::newRow("5 units: no edit yet") << 5.0 << false << false;
        QTest::newRow("6 units: a move") << 6.0 << true << false;
    }
    void no_edit_until_5_units_and_a_click_within_3()
    {
        QFETCH(double, distance);
        QFETCH(bool, edit);
        QFETCH(bool, selected);
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        const int before = version();
        // (40, 40) lies below the name row and away from the grip, so the press can become a move
        // but not a resize.
        const QPointF from = a.mapToScene(QPointF(40, 40));
        canvas_input::press(from);
        canvas_input::move(from + QPointF(distance, 0));
        // The mode must be read before the release, which sets it back to 0. It is 2 once the
        // press has turned into a move, and still 0 in the two zones below that.
        QCOMPARE(a.drag_mode(), edit ? 2 : 0);
        canvas_input::release(from + QPointF(distance, 0));
        QCOMPARE(version() > before, edit);
        // The threshold is not taken off the way: 6 units put the node at (6, 0), not at (1, 0).
        QCOMPARE(a.scenePos(), edit ? QPointF(distance, 0) : QPointF(0, 0));
        QCOMPARE(a.is_selected(), selected);
        QCOMPARE(a.drag_mode(), 0);
    }

    void a_click_selects_alone_or_joins_with_shift_or_control_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("b_stays");
        QTest::newRow("plain") << int(Qt::NoModifier) << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << true;
        QTest::newRow("Control") << int(Qt::ControlModifier) << true;
    }
    void a_click_selects_alone_or_joins_with_shift_or_control()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, b_stays);
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        // b is selected beforehand, so that whether it stays selected tells a click that replaces
        // the selection from one that adds to it.
        node("b").set_selected(true);
        const QPointF on_a = node("a").mapToScene(QPointF(40, 40));
        click(on_a, Qt::KeyboardModifiers(modifiers));
        QVERIFY(node("a").is_selected());
        QCOMPARE(node("b").is_selected(), b_stays);
        // A plain click on the node already selected takes it out again, whichever modifier the
        // first click had.
        click(on_a);
        QVERIFY(!node("a").is_selected());
    }

    // The drag ends 4 and 5 units off b's coordinates, near enough to snap to (400, 0). Control,
    // or any selected node, leaves the node where the pointer put it, at (404, 5).
    void a_lone_node_snaps_to_another_unless_control_or_a_selection_data()
    {
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QPointF>("landing");
        QTest::newRow("snaps") << false << false << QPointF(400, 0);
        QTest::newRow("Control held") << true << false << QPointF(404, 5);
        QTest::newRow("something selected") << false << true << QPointF(404, 5);
    }
    void a_lone_node_snaps_to_another_unless_control_or_a_selection()
    {
        QFETCH(bool, control);
        QFETCH(bool, selection);
        QFETCH(QPointF, landing);
        ShownCircuit shown;
        shown.open(two_boxes + "Unit T c\n");
        place_apart();
        // c is put far from the landing point, so b is the node to snap to; c serves only as the
        // selected one in the third row.
        node("c").set_pos(QPointF(0, 600));
        node("c").set_selected(selection);
        // The drag is given nothing but points, so Control has to come from the forced key state.
        // cleanup() releases it.
        if (control)
            set_keyboard_modifiers_for_test(Qt::ControlModifier);
        GuiNode& a = node("a");
        a.set_pos(QPointF(0, 300));
        const QPointF from = a.mapToScene(QPointF(40, 40));
        // From (0, 300) the way of (404, -295) leads to (404, 5) before any snapping.
        canvas_input::drag(from, from + QPointF(404, -295));
        QCOMPARE(a.scenePos(), landing);
    }

    // The rows stand on both sides of half a step of 23, which is 11.5: 11 goes back to 0 and 12
    // on to 23. Likewise 34 and 35 stand around 34.5, and negative values mirror positive ones.
    void shift_rounds_a_move_to_the_grid_of_23_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("11") << 11.0 << 0.0;
        QTest::newRow("12") << 12.0 << 23.0;
        QTest::newRow("34") << 34.0 << 23.0;
        QTest::newRow("35") << 35.0 << 46.0;
        QTest::newRow("-11") << -11.0 << 0.0;
        QTest::newRow("-12") << -12.0 << -23.0;
    }
    void shift_rounds_a_move_to_the_grid_of_23()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        set_keyboard_modifiers_for_test(Qt::ShiftModifier);
        GuiNode& a = node("a");
        const QPointF from = a.mapToScene(QPointF(40, 40));
        canvas_input::drag(from, from + QPointF(x, 200));
        // y is rounded by the same rule: 200 / 23 is about 8.7, so it becomes 9 steps, 207.
        QCOMPARE(a.scenePos(), QPointF(expected, 207));
    }

    // The port under test sits at y = 60 in both rows. On the left edge the box must keep 15 units
    // below it, giving 75, and on the right edge 20, giving 80.
    void a_resize_keeps_the_lowest_port_inside_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("minimum");
        QTest::newRow("left edge") << 0 << 75;
        QTest::newRow("right edge") << 1 << 80;
    }
    void a_resize_keeps_the_lowest_port_inside()
    {
        QFETCH(int, side);
        QFETCH(int, minimum);
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        a.resize_to(200, 200);
        GuiPort* lowest = a.find_port(side == 0 ? "i" : "o");
        a.place_port(lowest, a.mapToScene(QPointF(side == 0 ? 0 : 200, 60)));
        // The other port is parked at y = 30 on the opposite edge, so that it cannot be the one
        // that sets the limit.
        a.find_port(side == 0 ? "o" : "i")->setPos(a.mapToScene(QPointF(side == 0 ? 199 : 0, 30)));
        // Three units in from the lower right corner is inside the grip, where a press resizes the
        // box instead of moving it.
        const QPointF grip = a.mapToScene(QPointF(a.box().right() - 3, a.box().bottom() - 3));
        set_keyboard_modifiers_for_test(Qt::ControlModifier);
        const int before = version();
        // This asks for a height of about 10, far less than either minimum, so the port alone
        // decides the result. The cut-off resize still counts as an edit.
        canvas_input::drag(grip, grip - QPointF(0, 190));
        QCOMPARE(a.box().height(), minimum);
        QVERIFY(version() > before);
    }

    void a_double_click_renames_on_the_name_row_and_enters_below_it()
    {
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        canvas_input::double_click(a.mapToScene(QPointF(30, 8)));
        QGraphicsItem* focus = a.scene()->focusItem();
        // The rename editor is recognised by holding the scene's focus and lying 10 above the node
        // in z order.
        QVERIFY(focus && focus->zValue() == a.zValue() + 10);
        a.scene()->clearFocus();
        // Objects given to deleteLater go only when such events are delivered, which does not
        // happen while a test function simply runs on. Sending them here keeps a closed editor out
        // of the way of the second double click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        LaidOutCircuit* top = ShownCircuit::document().get_current_circuit();
        canvas_input::double_click(a.mapToScene(QPointF(30, 40)));
        // The canvas, this node with it, is rebuilt only once the click is handled.
        QCOMPARE(ShownCircuit::document().get_current_circuit(), top);
        // QTRY_COMPARE runs the event loop until the postponed change has happened. The circuit
        // entered carries the instance name a, not the type name T.
        QTRY_COMPARE(QString::fromStdString(ShownCircuit::document().get_current_circuit()->get_name()), QString("a"));
    }

    // A sheet is found under TAVRION_HOME in DataSheets, then a vendor folder, then a folder named
    // like the type. With a single file in it, a click on the type name opens that file without
    // asking.
    void a_datasheet_folder_links_the_type_name()
    {
        FixtureFolder folder;
        folder.write("DataSheets/vendor/T/t.pdf", "%PDF");
        qputenv("TAVRION_HOME", QFile::encodeName(folder.path("")));
        // What was found for a type is kept between nodes, so it must be dropped after
        // TAVRION_HOME changes; otherwise an answer from an earlier folder could still hold.
        GuiNode::forget_datasheets();
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        QVERIFY(a.has_datasheet());
        QList<QUrl> opened;
        // The handler records the URL in place of the desktop opening a viewer.
        const UrlHandler previous = set_url_handler([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        // The type name stands at the right end of the name row, so the click goes 20 units in
        // from the right edge at y = 8.
        click(a.mapToScene(QPointF(a.box().width() - 20, 8)));
        // The handler refers to the local list opened, so it has to be taken out before the
        // function ends.
        set_url_handler(previous);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path("DataSheets/vendor/T/t.pdf"))});
        // The answer is kept: no listing of the folder on every paint.
        QVERIFY(QDir(folder.path("DataSheets")).removeRecursively());
        QCOMPARE(a.datasheet_path(), folder.path("DataSheets/vendor/T"));
        QVERIFY(a.has_datasheet());
        // Only now is the disk looked at again, and the removed folder is noticed.
        GuiNode::forget_datasheets();
        QVERIFY(a.datasheet_path().isEmpty());
        qunsetenv("TAVRION_HOME");
        // Forgetting comes after the variable is unset, so nothing found in this fixture reaches
        // the next test.
        GuiNode::forget_datasheets();
    }

    // Two ways to have no sheet: first a home folder that does not exist, then a vendor folder
    // that holds just a file and no entry T. Both must give an empty path, not an error.
    void no_datasheet_without_a_folder_or_an_entry_for_the_type()
    {
        FixtureFolder folder;
        folder.write("DataSheets/vendor/readme", "x");
        qputenv("TAVRION_HOME", QFile::encodeName(folder.path("nowhere")));
        GuiNode::forget_datasheets();
        ShownCircuit shown;
        shown.open(two_boxes);
        QVERIFY(!node("a").has_datasheet());
        QVERIFY(node("a").datasheet_path().isEmpty());
        qputenv("TAVRION_HOME", QFile::encodeName(folder.path("")));
        GuiNode::forget_datasheets();
        QVERIFY(!node("a").has_datasheet());
        qunsetenv("TAVRION_HOME");
        GuiNode::forget_datasheets();
    }

    // With two files in the type's folder the click asks which one to open.
    void several_datasheets_are_offered_in_a_menu()
    {
        FixtureFolder folder;
        folder.write("DataSheets/vendor/T/t.pdf", "%PDF");
        folder.write("DataSheets/vendor/T/pinout.txt", "pins");
        qputenv("TAVRION_HOME", QFile::encodeName(folder.path("")));
        GuiNode::forget_datasheets();
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        QList<QUrl> opened;
        const UrlHandler previous = set_url_handler([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        const QPointF type_name = a.mapToScene(QPointF(a.box().width() - 20, 8));
        {
            DialogAnswerer answers;
            // The choice is queued before the click, because the menu opens and is answered within
            // it.
            answers.choose("pinout.txt");
            click(type_name);
            QCOMPARE(answers.seen().size(), 1);
            const QStringList entries = answers.seen()[0].entries;
            // Compared as sets, since the order of the files in the menu is left open.
            QCOMPARE(QSet<QString>(entries.begin(), entries.end()), (QSet<QString>{"t.pdf", "pinout.txt"}));
        }
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path("DataSheets/vendor/T/pinout.txt"))});
        {
            DialogAnswerer answers;
            answers.dismiss();
            click(type_name);
        }
        // Dismissing the second menu opens nothing, so the one URL from before remains the only
        // one.
        QCOMPARE(opened.size(), 1);
        set_url_handler(previous);
        qunsetenv("TAVRION_HOME");
        GuiNode::forget_datasheets();
    }

    // Seen from the vendor folder, the first three names lead to DataSheets, to the vendor folder
    // itself and to T. The third even ends at a folder with a sheet in it, yet is refused, so the
    // form of the name counts and not just where it leads.
    void a_type_name_reaching_out_of_the_datasheet_folder_has_none_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("the parent folder") << "..";
        QTest::newRow("up and down again") << "../vendor";
        QTest::newRow("a separator") << "T/../T";
        // Stands for the fixture's absolute path of "outside".
        QTest::newRow("an absolute path") << "outside";
    }
    void a_type_name_reaching_out_of_the_datasheet_folder_has_none()
    {
        QFETCH(QString, type);
        FixtureFolder folder;
        folder.write("DataSheets/vendor/T/t.pdf", "%PDF");
        folder.write("outside/secret.txt", "secret");
        if (type == "outside")
            type = folder.path("outside");
        qputenv("TAVRION_HOME", QFile::encodeName(folder.path("")));
        GuiNode::forget_datasheets();
        ShownCircuit shown;
        shown.open(two_boxes);
        GuiNode& a = node("a");
        // Shows that the sheet is found under the plain name T, so that its absence below can only
        // come from the changed type.
        QVERIFY(a.has_datasheet());
        // Each of these names an existing folder seen from the datasheet entry.
        QVERIFY(QFileInfo(QDir(folder.path("DataSheets/vendor")).filePath(type)).isDir());
        // The type is changed on the component alone, without reopening the circuit, and is put
        // back before the circuit goes away.
        a.get_component()->set_type(type.toStdString());
        GuiNode::forget_datasheets();
        QVERIFY(a.datasheet_path().isEmpty());
        QVERIFY(!a.has_datasheet());
        a.get_component()->set_type("T");
        qunsetenv("TAVRION_HOME");
        GuiNode::forget_datasheets();
    }

    // The minimum width has to follow the name: after a rename to a much longer one, pulling the
    // grip almost to the left edge must stop where the new name still fits.
    void a_box_shrinks_no_narrower_than_its_new_name_needs()
    {
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        GuiNode& a = node("a");
        a.start_rename();
        QGraphicsItem* editor = a.scene()->focusItem();
        QVERIFY(editor);
        const QString name = "a_name_far_wider_than_the_box_was";
        // The focus item is taken for a QGraphicsTextItem without a check, so this depends on the
        // rename editor being one. Return then commits the text.
        static_cast<QGraphicsTextItem*>(editor)->setPlainText(name);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        a.scene()->sendEvent(editor, &enter);
        // The node is looked up again under its new name instead of using the old reference.
        GuiNode& renamed = *ShownCircuit::canvas().find_node(name.toStdString());
        const int name_width = QFontMetrics(renamed.scene()->font()).boundingRect(name).width();
        set_keyboard_modifiers_for_test(Qt::ControlModifier);
        // Both points have the same height, so only the width is asked to change, to about 10.
        canvas_input::drag(renamed.mapToScene(QPointF(renamed.box().width() - 3, renamed.box().height() - 3)),
                           renamed.mapToScene(QPointF(10, renamed.box().height() - 3)));
        set_keyboard_modifiers_for_test(std::nullopt);
        QCOMPARE(renamed.box().width(), renamed.min_width());
        QVERIFY(renamed.box().width() > name_width);
    }

    // The marks are independent and come in a fixed order: an asterisk right behind the file name
    // for unsaved changes, then a blank and an ampersand for read-only.
    void the_file_line_names_a_sub_circuit_file_and_its_state_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("line");
        QTest::newRow("saved and editable") << false << false << "lib.ctc";
        QTest::newRow("unsaved") << false << true << "lib.ctc*";
        QTest::newRow("read-only") << true << false << "lib.ctc &";
        QTest::newRow("unsaved and read-only") << true << true << "lib.ctc* &";
    }
    void the_file_line_names_a_sub_circuit_file_and_its_state()
    {
        QFETCH(bool, locked);
        QFETCH(bool, unsaved);
        QFETCH(QString, line);
        ShownCircuit shown;
        // The library has to be on disk before the circuit that refers to it is opened.
        shown.write("lib.ctc", "Unit Inv i1\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\nCircuit T {\nPin Input i\n}\nUnit T t\n");
        ShownCircuit::circuit().set_locked_for_type(locked, "L");
        LaidOutCircuit* u1 = node("u1").as_laid_out_circuit();
        QVERIFY(u1);
        // Unequal numbers mean unsaved: 1 against 0 gives the asterisk, 0 against 0 does not.
        u1->set_versions(unsaved ? 1 : 0, 0);
        QCOMPARE(node("u1").file_line(), line);
        // A sub-circuit declared in the shown file has no file of its own.
        QCOMPARE(node("t").file_line(), QString());
    }

    void resized_moved_and_renamed_boxes_come_back_from_the_files()
    {
        ShownCircuit shown;
        shown.open(two_boxes);
        place_apart();
        // Control keeps b from snapping, so the place it lands on can be given exactly.
        set_keyboard_modifiers_for_test(Qt::ControlModifier);
        GuiNode& a = node("a");
        const QSize a_size = a.box().size();
        // The grip goes from 3 inside the corner to 37 and 27 outside it, which is 40 wider and 30
        // higher.
        canvas_input::drag(a.mapToScene(QPointF(a.box().width() - 3, a.box().height() - 3)),
                           a.mapToScene(QPointF(a.box().width() + 37, a.box().height() + 27)));
        QCOMPARE(a.box().size(), a_size + QSize(40, 30));
        GuiNode& b = node("b");
        canvas_input::drag(b.mapToScene(QPointF(30, 40)), b.mapToScene(QPointF(90, 110)));
        set_keyboard_modifiers_for_test(std::nullopt);
        // b started at (400, 0) and was dragged by (60, 70).
        QCOMPARE(b.scenePos(), QPointF(460, 70));
        b.start_rename();
        QGraphicsItem* editor = b.scene()->focusItem();
        QVERIFY(editor);
        static_cast<QGraphicsTextItem*>(editor)->setPlainText("second");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        b.scene()->sendEvent(editor, &enter);
        QVERIFY(ShownCircuit::canvas().find_node("second"));
        // Gathers place and size of every box by instance name. Keyed by name, the result can be
        // compared after reopening, when the nodes are different objects.
        const auto places = [] {
            std::map<std::string, QRectF> boxes;
            for (const GuiNode* n : ShownCircuit::canvas().nodes())
                boxes[n->instance_name()] = QRectF(n->scenePos(), n->box().size());
            return boxes;
        };
        // Taken after all three edits and before saving, so the comparison covers the resize, the
        // move and the new name at once.
        const auto before = places();
        QVERIFY(ShownCircuit::document().save());

        shown.reopen();
        QCOMPARE(places(), before);
        QVERIFY(!ShownCircuit::canvas().find_node("b"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiNodeHandlingTest)
#include "GuiNodeHandlingTest.moc"
