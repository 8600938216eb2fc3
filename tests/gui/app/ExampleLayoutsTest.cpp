#include "Support/CanvasGeometry.h"
#include "Support/FixtureFolder.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"

#include "Circuit/Net.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QDirIterator>
#include <QGraphicsView>
#include <QtTest>

namespace {

GuiCircuit& canvas()
{
    return *GuiApp::instance()->get_gui_circuit();
}

// What a reader sees as one thing on the canvas: a part's box, a port of the
// circuit with its name, a note.
struct Shape {
    QString name;
    QRectF place;
};

std::vector<Shape> shapes()
{
    std::vector<Shape> found;
    // Items may touch: a port's label is as tall as ports stand apart.
    const auto drawn = [](const QRectF& place) { return place.adjusted(2, 2, -2, -2); };
    for (const GuiNode* node : canvas().nodes())
        found.push_back({QString::fromStdString("part " + node->instance_name()), drawn(node->sceneBoundingRect())});
    for (const GuiPort* item : canvas().ports())
        found.push_back({QString::fromStdString("port " + item->path_name()), drawn(item->sceneBoundingRect())});
    for (const GuiComment* note : canvas().comments())
        found.push_back({QStringLiteral("note \"%1\"").arg(note->display_text().left(20)), drawn(note->sceneBoundingRect())});
    return found;
}

void collect_pieces(const GuiNetSegment& segment, const QString& net, std::vector<Shape>& pieces)
{
    pieces.push_back({net, QRectF(segment.scenePos(), segment.end_point()).normalized()});
    for (const GuiNetSegment* child : segment.children())
        collect_pieces(*child, net, pieces);
}

QStringList overlaps()
{
    QStringList found;
    const std::vector<Shape> all = shapes();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i].place.intersects(all[j].place))
                found << all[i].name + " over " + all[j].name;
    // A wire may end at a box's edge, never run across a box.
    std::vector<Shape> pieces;
    for (const GuiNet* net : canvas().nets())
        for (const GuiNetSegment* root : net->roots())
            collect_pieces(*root, QString::fromStdString("net " + net->get_net()->get_name()), pieces);
    for (const Shape& piece : pieces)
        for (const GuiNode* node : canvas().nodes()) {
            const QRectF inside = node->sceneBoundingRect().adjusted(3, 3, -3, -3);
            if (piece.place.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(inside))
                found << piece.name + QString::fromStdString(" across part " + node->instance_name());
        }
    return found;
}

// What is wrong with the shown level as a person would see it: a loose wire
// end, anything drawn over anything, a view that misses the drawing.
QStringList flaws()
{
    QStringList found = canvas_geometry::loose_wire_ends(canvas()) + overlaps();
    QRectF drawing;
    for (const GuiNode* node : canvas().nodes())
        drawing |= node->mapRectToScene(QRectF(node->box()));
    const QGraphicsView& view = *program_probe::window().get_scene()->get_view();
    const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
    if (!shown.contains(drawing.topLeft()))
        found << QStringLiteral("the view does not show the drawing's top left corner");
    return found;
}

// A level the file gave no place for a part or no wire for a net opens with
// them in the default grid and wired anyhow.
QStringList undrawn(const LaidOutCircuit& level)
{
    QStringList found;
    for (const Component* part : level.get_components())
        if (!LaidOutCircuit::node_record(*part))
            found << QString::fromStdString("part " + part->get_name() + " has no place");
    for (const Net* net : level.get_nets())
        if (!net->has_dict("layout"))
            found << QString::fromStdString("net " + net->get_name() + " has no wire");
    return found;
}

} // namespace

// Every example opens as a person laid it out, and so does every local
// sub-circuit inside it: no question about its layout, every part and wire
// where the file put it, nothing drawn over anything, the view on the
// drawing; and a save after looking everywhere writes the very bytes that
// were read.
class ExampleLayoutsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The copy keeps the examples' folders, with the memory image the
        // computer loads.
        const QDir examples(QStringLiteral(TAVRION_EXAMPLES_DIR));
        QDirIterator files(examples.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            _copy.write(examples.relativeFilePath(file), FixtureFolder::read(file));
        }
        MainWindow& window = program_probe::window();
        window.resize(1700, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void examples_open_laid_out_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"adder4", "counter_decoder", "pld_address_decoder", "computer6502/computer6502"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void examples_open_laid_out()
    {
        QFETCH(QString, name);
        const QString circuit = _copy.path(name + ".ctc");
        const QString layout = _copy.path(name + ".clt");
        // Any box at all, "Layout not found" or another, fails the test
        // through the dialog watch.
        GuiApp::instance()->open_command_line_files({circuit});
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(program_probe::document().get_root_circuit()->get_file_path()), circuit);

        const QByteArray circuit_bytes = FixtureFolder::read(circuit);
        const QByteArray layout_bytes = FixtureFolder::read(layout);
        QStringList found = flaws();

        LaidOutCircuit& root = *program_probe::document().get_root_circuit();
        std::vector<std::string> local_instances;
        for (const Component* part : root.get_components())
            if (const auto* sub = dynamic_cast<const LaidOutCircuit*>(part); sub && sub->is_local_subcircuit())
                local_instances.push_back(part->get_name());
        for (const std::string& name : local_instances) {
            const QString inside = QString::fromStdString(name) + ": ";
            for (const QString& flaw : undrawn(dynamic_cast<LaidOutCircuit&>(*root.find_component(name))))
                found << inside + flaw;
            program_probe::window().enter_sub_circuit(name);
            QCOMPARE(program_probe::document().get_current_circuit()->get_name(), name);
            for (const QString& flaw : flaws())
                found << inside + flaw;
            program_probe::window().leave_sub_circuit();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));

        QVERIFY(program_probe::document().save());
        QCOMPARE(FixtureFolder::read(circuit), circuit_bytes);
        QCOMPARE(FixtureFolder::read(layout), layout_bytes);
    }

private:
    FixtureFolder _copy;
};

TAVRION_GUI_APP_TEST_MAIN(ExampleLayoutsTest)
#include "ExampleLayoutsTest.moc"
