#include "Support/CanvasGeometry.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/FixtureFolder.h"
#include "Support/GuiAppTestMain.h"

#include "Circuit/Net.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/PortConnector.h"
#include "ParaMap.h"

#include <QAction>
#include <QDirIterator>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <random>
#include <vector>

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

CoreModel& document()
{
    return *app().get_core_model();
}

GuiCircuit& canvas()
{
    return *app().get_gui_circuit();
}

// Opens the file as the Open action does once its dialog has answered; a
// file without a layout yet gets the warning, answered OK.
void open(const QString& path)
{
    const bool has_layout = QFileInfo::exists(QString(path).replace(".ctc", ".clt"));
    DialogAnswerer answers;
    if (!has_layout)
        answers.press("OK");
    QString chosen = path;
    app().open_circuit(chosen);
}

void save()
{
    QVERIFY(document().save());
}

struct Saved {
    QByteArray circuit;
    QByteArray layout;
};

Saved saved(const QString& path)
{
    return {FixtureFolder::read(path), FixtureFolder::read(QString(path).replace(".ctc", ".clt"))};
}

// The first line where the texts part, with its number, for a failure message.
QByteArray first_difference(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> lines_a = a.split('\n');
    const QList<QByteArray> lines_b = b.split('\n');
    for (int i = 0; i < std::max(lines_a.size(), lines_b.size()); ++i) {
        const QByteArray line_a = lines_a.value(i, "<end>");
        const QByteArray line_b = lines_b.value(i, "<end>");
        if (line_a != line_b)
            return "line " + QByteArray::number(i + 1) + ": " + line_a.trimmed() + " / " + line_b.trimmed();
    }
    return {};
}

// Node records that name no instance, at any depth of the layout.
QStringList nameless_nodes(const QJsonObject& layout, const QString& where)
{
    QStringList found;
    for (const QJsonValue element : layout.value("nodes").toArray()) {
        const QJsonObject record = element.toObject();
        const QString name = record.value("node").toObject().value("name").toString();
        if (name.isEmpty())
            found << where;
        if (record.contains("circuit"))
            found << nameless_nodes(record.value("circuit").toObject(), where + "/" + name);
    }
    return found;
}

// A root with a local and an imported sub-circuit, a part with a comment
// from the circuit file, and nets between them.
const QByteArray fixture_circuit = "Circuit Stage {\n"
                                   "Pin Input i\n"
                                   "Pin Output o\n"
                                   "Unit And g\n"
                                   "Net ni i g.a g.b\n"
                                   "Net no g.out o\n"
                                   "}\n"
                                   "Circuit alu \"lib/alu.ctc\"\n"
                                   "Pin Input a b\n"
                                   "Pin Output y\n"
                                   "# The first stage.\n"
                                   "Unit Stage s1\n"
                                   "Unit alu u1\n"
                                   "Unit Or g\n"
                                   "Unit Inv spare\n"
                                   "Net n_a a s1.i g.a\n"
                                   "Net n_b b g.b\n"
                                   "Net n_mid s1.o u1.a\n"
                                   "Net n_y u1.y y\n";

const QByteArray fixture_alu = "Pin Input a\n"
                               "Pin Output y\n"
                               "Unit And g\n"
                               "Net na a g.a g.b\n"
                               "Net ny g.out y\n";

// The fixture opened and drawn on as a user does: a note, a comment box on
// a part, a stub on a port, both sub-circuits entered and left, the view
// zoomed in and scrolled in a window smaller than the screen.
void draw_on_fixture(const FixtureFolder& folder)
{
    folder.write("lib/alu.ctc", fixture_alu);
    open(folder.write("main.ctc", fixture_circuit));
    {
        UndoScope scope(document(), "Draw");
        canvas().add_comment(QPointF(320, -90));
        canvas().find_node("g")->add_comment("Or gate\n");
        canvas().find_port("spare.in")->connect_with_stub(document().get_current_circuit()->find_net_by_path("n_b"));
    }
    for (const char* sub_circuit : {"s1", "u1"}) {
        app().enter_sub_circuit(sub_circuit);
        QVERIFY(app().leave_sub_circuit());
    }
    MainWindow& window = *app().get_main_window();
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QGraphicsView& view = *window.get_scene()->get_view();
    window.get_scene()->zoom_in();
    window.get_scene()->zoom_in();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + 130);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 70);
}

// The copy of the examples folder, imported files and memory images with it.
void copy_examples(const FixtureFolder& folder)
{
    const QDir examples(QStringLiteral(TAVRION_EXAMPLES_DIR));
    QDirIterator files(examples.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        folder.write(examples.relativeFilePath(file), FixtureFolder::read(file));
    }
}

void expect_none(const QString& what, const QStringList& found)
{
    QVERIFY2(found.isEmpty(), qPrintable(what + ":\n" + found.join('\n')));
}

// Open, save, reopen, save: the second save writes the same bytes as the
// first, the reopened drawing is the saved one, and its wires meet their ports.
// A failure names the case it is given.
void check_round_trip(const QString& path, const QString& in_case = QString())
{
    const QString prefix = in_case.isEmpty() ? QString() : in_case + ": ";
    save();
    const Saved first = saved(path);
    const auto drawn = canvas_geometry::placements(canvas());
    expect_none(prefix + "loose wire ends", canvas_geometry::loose_wire_ends(canvas()));

    open(path);
    expect_none(prefix + "moved on reopening", canvas_geometry::moved(drawn, canvas_geometry::placements(canvas())));
    expect_none(prefix + "loose wire ends after reopening", canvas_geometry::loose_wire_ends(canvas()));
    save();
    const Saved second = saved(path);
    QVERIFY2(second.circuit == first.circuit, qPrintable(prefix + first_difference(first.circuit, second.circuit)));
    QVERIFY2(second.layout == first.layout, qPrintable(prefix + first_difference(first.layout, second.layout)));
    expect_none(prefix + "nameless node records",
                nameless_nodes(QJsonDocument::fromJson(second.layout).object(), "top"));
}

// Draws a design at random as a user draws one, through the canvas's own
// edit functions: parts of several kinds and ports of the circuit placed,
// wires drawn between free ports, more ports joined to drawn wires, to the
// ports at their ends or by a stub, so that nets join three ports or more,
// and now and then a part or a port moved with its wires. The drawing is one edit: an
// edit of each step would write an undo snapshot of each, which the saved
// files do not depend on.
class RandomDrawing {
public:
    explicit RandomDrawing(unsigned seed) : _random(seed) {}

    void draw()
    {
        UndoScope scope(document(), "Draw");
        CircuitScene& scene = *app().get_main_window()->get_scene();
        static const char* const kinds[] = {"And", "Nor", "Xnor", "Inv", "D_flip_flop", "Low", "74LS00"};
        for (int i = _between(4, 9); i > 0; --i)
            scene.add_component(kinds[_between(0, int(std::size(kinds)) - 1)], _point(), std::string(), ParaMap());
        for (int i = _between(1, 4); i > 0; --i)
            scene.add_port(_between(0, 1) ? "Input Port" : "Output Port", _point(), 1);
        for (int i = _between(6, 14); i > 0; --i) {
            if (_between(0, 3) == 0)
                _move_an_item();
            _connect();
        }
    }

private:
    int _between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    // Tenths of a unit, as a drag at a zoom leaves them; now and then near
    // the origin, where a wire's end a few units off its port falls between
    // other numbers of the file's single precision than the port does.
    QPointF _point()
    {
        const int reach = _between(0, 3) == 0 ? 300 : 9000;
        return QPointF(_between(0, reach) / 10.0, _between(0, reach * 2 / 3) / 10.0);
    }

    template <typename Item>
    Item* _pick(const std::vector<Item*>& items)
    {
        return items.empty() ? nullptr : items[_between(0, int(items.size()) - 1)];
    }

    // The items of core ports: stubs are made by joining a net, never joined.
    static std::vector<GuiPort*> _port_items()
    {
        std::vector<GuiPort*> items;
        for (GuiPort* item : _circuit_ports())
            if (item->port())
                items.push_back(item);
        for (GuiNode* node : _nodes())
            items.insert(items.end(), node->port_items().begin(), node->port_items().end());
        return items;
    }

    static bool _free(const GuiPort* item)
    {
        return !item->net(item->get_node() ? NetSide::Outside : NetSide::Inside);
    }

    // A part, or a port of the circuit or a stub as a drag moves it, its
    // wire following.
    void _move_an_item()
    {
        const std::vector<GuiPort*> ports = _circuit_ports();
        if (ports.empty() || _between(0, 1) == 0) {
            _pick(_nodes())->set_pos(_point());
            return;
        }
        GuiPort* port = _pick(ports);
        port->set_pos(_point());
        port->update_segment();
    }

    // From a free port to another free one, to a drawn port, onto a wire or
    // by a stub to a net.
    void _connect()
    {
        std::vector<GuiPort*> free;
        std::vector<GuiPort*> drawn;
        for (GuiPort* item : _port_items())
            (_free(item) ? free : drawn).push_back(item);
        GuiPort* source = _pick(free);
        if (!source)
            return;
        const auto other = [&](const std::vector<GuiPort*>& items) {
            std::vector<GuiPort*> fitting;
            for (GuiPort* item : items)
                if (item != source && item->port()->width() == source->port()->width())
                    fitting.push_back(item);
            return _pick(fitting);
        };
        PortConnector connector(canvas());
        const int choice = _between(0, 3);
        if (GuiPort* target = choice == 0 ? other(free) : choice == 1 ? other(drawn) : nullptr) {
            connector.connect_to_port(source, target);
            return;
        }
        std::vector<GuiNet*> nets;
        std::vector<GuiNetSegment*> pieces;
        for (GuiNet* net : _nets())
            if (net->get_net()->width() == source->port()->width()) {
                nets.push_back(net);
                for (GuiNetSegment* root : net->roots())
                    _collect(pieces, root);
            }
        if (choice == 2) {
            if (GuiNetSegment* piece = _pick(pieces))
                connector.connect_to_wire(source, piece);
        } else if (GuiNet* net = _pick(nets)) {
            source->connect_with_stub(net->get_net());
        }
    }

    // The canvas keeps its items in sets ordered by address, which differ
    // from run to run: sorted by name, a seed draws the same design each time.
    template <typename Item, typename Key>
    static std::vector<Item*> _by_name(const std::set<Item*>& items, Key key)
    {
        std::vector<Item*> sorted(items.begin(), items.end());
        std::sort(sorted.begin(), sorted.end(), [&](const Item* a, const Item* b) { return key(a) < key(b); });
        return sorted;
    }
    static std::vector<GuiNode*> _nodes()
    {
        return _by_name(canvas().nodes(), [](const GuiNode* node) { return node->instance_name(); });
    }
    static std::vector<GuiPort*> _circuit_ports()
    {
        return _by_name(canvas().ports(), [](const GuiPort* port) { return port->path_name(); });
    }
    static std::vector<GuiNet*> _nets()
    {
        return _by_name(canvas().nets(), [](const GuiNet* net) { return net->get_net()->name(); });
    }

    static void _collect(std::vector<GuiNetSegment*>& pieces, GuiNetSegment* segment)
    {
        pieces.push_back(segment);
        for (GuiNetSegment* child : segment->children())
            _collect(pieces, child);
    }

    std::mt19937 _random;
};

// A point of the part's box that no wire or port covers, where a press takes the part.
QPointF free_point_of(const GuiNode& part)
{
    const QGraphicsScene& scene = *app().get_main_window()->get_scene();
    const QRect box = part.box();
    for (int y = box.top() + 2; y < box.bottom(); y += 3)
        for (int x = box.left() + 2; x < box.right() - 8; x += 3)
            if (scene.itemAt(part.mapToScene(QPointF(x, y)), QTransform()) == &part)
                return part.mapToScene(QPointF(x, y));
    qFatal("no free point on the part %s", part.instance_name().c_str());
}

// The placements as they are after every item moved by the offset.
QMap<QString, QRectF> moved_by(QMap<QString, QRectF> places, QPointF offset)
{
    for (QRectF& place : places)
        place.translate(offset);
    return places;
}

}

class LayoutRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        app().get_main_window()->hide();
        document().drop_circuit();
        document().new_circuit();
    }

    void every_example_comes_back_as_it_was_saved()
    {
        QFETCH(QString, example);
        FixtureFolder folder;
        copy_examples(folder);
        open(folder.path(example));
        check_round_trip(folder.path(example));
    }

    void a_dragged_selection_keeps_every_wire_on_its_port_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("grabbed");
        QTest::newRow("adder4") << "adder4.ctc" << "fa1";
        QTest::newRow("counter_decoder") << "counter_decoder.ctc" << "counter";
        QTest::newRow("pld_address_decoder") << "pld_address_decoder.ctc" << "decoder";
        QTest::newRow("computer6502") << "computer6502/computer6502.ctc" << "cpu";
    }

    // Select All, a drag of one part by (50, 50) in steps, a click on the
    // background: everything moved by the drag and nothing else, in the scene
    // and in the file saved and opened again.
    void a_dragged_selection_keeps_every_wire_on_its_port()
    {
        QFETCH(QString, example);
        QFETCH(QString, grabbed);
        FixtureFolder folder;
        copy_examples(folder);
        const QString path = folder.path(example);
        open(path);
        save();
        open(path);
        const auto before = canvas_geometry::placements(canvas());

        GuiNode& part = *canvas().find_node(grabbed.toStdString());
        const QPointF from = free_point_of(part);
        canvas_input::show_around(from);
        app().get_main_window()->findChild<QAction*>("actionSelect_All")->trigger();
        canvas_input::press(from);
        for (int step = 1; step <= 5; ++step)
            canvas_input::move(from + QPointF(10, 10) * step);
        canvas_input::release(from + QPointF(50, 50));
        const QPointF background = canvas().bounding_rect().bottomRight() + QPointF(100, 100);
        canvas_input::show_around(background);
        canvas_input::press(background);
        canvas_input::release(background);

        const auto dragged = canvas_geometry::placements(canvas());
        expect_none("loose wire ends after the drag", canvas_geometry::loose_wire_ends(canvas()));
        expect_none("not moved with the selection", canvas_geometry::moved(moved_by(before, {50, 50}), dragged));
        save();
        open(path);
        expect_none("moved on reopening", canvas_geometry::moved(dragged, canvas_geometry::placements(canvas())));
        expect_none("loose wire ends after reopening", canvas_geometry::loose_wire_ends(canvas()));
    }

    // At a zoom the mouse lands between whole scene units; a wire's middle
    // piece keeps its share of the way between two ports that moved.
    void what_was_dragged_at_a_zoom_saves_the_same_twice()
    {
        FixtureFolder folder;
        copy_examples(folder);
        const QString path = folder.path("adder4.ctc");
        open(path);
        save();
        open(path);
        GuiNode& part = *canvas().find_node("fa1");
        const QPointF from = free_point_of(part);
        canvas_input::show_around(from);
        app().get_main_window()->resize(700, 500);
        QGraphicsView& view = canvas_input::view();
        view.setTransform(QTransform::fromScale(1.2599210498948732, 1.2599210498948732));
        view.centerOn(from);
        canvas_input::press(from);
        for (int step = 1; step <= 7; ++step)
            canvas_input::move(from + QPointF(3.1, 2.3) * step);
        canvas_input::release(from + QPointF(3.1, 2.3) * 7);
        save();
        const Saved first = saved(path);
        open(path);
        save();
        const Saved second = saved(path);
        QVERIFY2(second.layout == first.layout, first_difference(first.layout, second.layout));
    }

    // Many designs drawn at random on the canvas, each saved, opened again
    // and saved: the second save writes the bytes of the first. A branch
    // joined to a drawn wire once reached its port only once reopened, and
    // a port's wire end came back a hair away.
    void a_drawing_made_on_the_canvas_comes_back_as_it_was_saved()
    {
        for (unsigned seed = 1; seed <= 100; ++seed) {
            FixtureFolder folder;
            const QString path = folder.write("design.ctc", QByteArray());
            open(path);
            RandomDrawing(seed).draw();
            check_round_trip(path, QStringLiteral("seed %1").arg(seed));
            if (QTest::currentTestFailed())
                return;
            document().drop_circuit();
            document().new_circuit();
        }
    }

    void an_item_placed_between_the_numbers_of_the_file_reopens_where_it_stood_data()
    {
        QTest::addColumn<bool>("part");
        QTest::newRow("part") << true;
        QTest::newRow("port of the circuit") << false;
    }

    // The layout file keeps places in single precision. An item placed
    // between its numbers came back a hair away, and the wire ends at its
    // ports with it, so that the next save wrote other numbers.
    void an_item_placed_between_the_numbers_of_the_file_reopens_where_it_stood()
    {
        QFETCH(bool, part);
        FixtureFolder folder;
        const QString path = folder.write("c.ctc", "Port Output 1 p\nUnit And g\n");
        open(path);
        const auto item = [part]() -> GuiElement& {
            return part ? static_cast<GuiElement&>(*canvas().find_node("g")) : *canvas().find_port("p");
        };
        {
            UndoScope scope(document(), "Move");
            item().set_pos(QPointF(10.1, 20.3));
        }
        const QPointF placed = item().scenePos();
        save();
        open(path);
        QCOMPARE(item().scenePos().x(), placed.x());
        QCOMPARE(item().scenePos().y(), placed.y());
    }

    void a_damaged_view_record_is_reported_once_and_saved_whole_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char* key : {"x", "y", "scale", "win.w", "win.h"})
            QTest::newRow(key) << key;
    }

    // Opened in the program's window, a view record that lacks a number is
    // reported; saved without an edit, it was written back as it came, and
    // every opening reported it again.
    void a_damaged_view_record_is_reported_once_and_saved_whole()
    {
        QFETCH(QString, missing);
        FixtureFolder folder;
        QJsonObject view{{"x", 40}, {"y", 30}, {"scale", 1.2599210498948732}, {"win.w", 800}, {"win.h", 600}};
        view.remove(missing);
        folder.write("c.clt", QJsonDocument(QJsonObject{{"view", QJsonArray{view}}}).toJson());
        const QString path = folder.write("c.ctc", "MetaData Layout \"c.clt\"\nUnit And g\n");
        MainWindow& window = *app().get_main_window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            DialogAnswerer answers;
            answers.press("OK");
            QString chosen = path;
            app().open_circuit(chosen);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, QString("Layout restoration error"));
        }
        save();
        const QJsonObject written =
            QJsonDocument::fromJson(saved(path).layout).object().value("view").toArray().first().toObject();
        for (const char* key : {"x", "y", "scale", "win.w", "win.h"})
            QVERIFY2(written.value(key).isDouble(), key);
        // Opened again, it is whole: no box comes.
        open(path);
    }

    void a_drawing_of_every_kind_comes_back_as_it_was_saved()
    {
        FixtureFolder folder;
        draw_on_fixture(folder);
        check_round_trip(folder.path("main.ctc"));
    }

    // A circuit that has not run shows the same values however its state
    // came about: the CPU of the example drives nothing onto its data bus.
    void the_values_shown_do_not_depend_on_how_the_state_came_about()
    {
        FixtureFolder folder;
        copy_examples(folder);
        const QString path = folder.path("computer6502/computer6502.ctc");
        const auto data_bus = [] {
            const GuiPort* port = canvas().find_port("cpu.D");
            return port ? GuiPort::value_text(port->value_at(0)) : QStringLiteral("missing");
        };
        open(path);
        const QString opened = data_bus();
        QCOMPARE(opened, QStringLiteral("ZZ"));
        // Loading a test sequence resets the circuit.
        app().load_test_sequence(folder.path("computer6502/computer6502.tv"));
        QCOMPARE(data_bus(), opened);
        {
            UndoScope scope(document(), "Move");
            GuiNode& cpu = *canvas().find_node("cpu");
            cpu.move_to(cpu.get_pos() + QPointF(23, 23));
        }
        QCOMPARE(data_bus(), opened);
        document().undo();
        QCOMPARE(data_bus(), opened);
        document().redo();
        QCOMPARE(data_bus(), opened);
        save();
        open(path);
        QCOMPARE(data_bus(), opened);
    }

    void every_example_comes_back_as_it_was_saved_data()
    {
        QTest::addColumn<QString>("example");
        for (const char* example : {"adder4.ctc", "counter_decoder.ctc", "pld_address_decoder.ctc",
                                    "computer6502/computer6502.ctc"})
            QTest::newRow(example) << QString(example);
    }
};

TAVRION_GUI_APP_TEST_MAIN(LayoutRoundTripTest)
#include "LayoutRoundTripTest.moc"
