#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/PlainRun.h"
#include "Support/ProgramProbe.h"
#include "Support/SequenceEditorFixture.h"
#include "Support/SharedCell.h"

#include "Error.h"
#include "Value.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerRow.h"
#include "simulation/WaveformPainter.h"

#include <QAction>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Fixture = SequenceEditorFixture;

// A sub-circuit used twice, with the net "mid" inside: u2's input b is held
// high, so where a is high and b low (from 100 ns on) u1's mid is low and
// u2's high, and their outputs the other way round.
const QByteArray shared_cell = QByteArray::fromStdString(cell_declaration + cell_used_twice);

// The same with the cell in a file of its own beside the top.
const QByteArray imported_cell = QByteArray::fromStdString("Circuit Cell \"cell.ctc\"\n" + cell_used_twice);

const QByteArray sequence = "u2.b = H\n"
                            "time a b ==(dT)=> u1.y u2.y %u1.mid %u2.mid\n"
                            "0   L L 50 H H L L\n"
                            "100 H L 50 H L L H\n";

const QString added = QStringLiteral("a b u1.y u2.y #u1.mid #u2.mid");

SignalAnalyzer& analyzer()
{
    return *GuiApp::instance()->get_signal_analyzer();
}

using program_probe::document;
using program_probe::window;

void trigger(const char* action)
{
    program_probe::child(action)->trigger();
}

// The traces as the analyzer stores them with the circuit.
QString names()
{
    QStringList list;
    for (const std::string& name : analyzer().signal_names())
        list << QString::fromStdString(name);
    return list.join(' ');
}

// "u1: rename port y z", "rename part u2 u7", "u2: delete part n1", "up",
// "undo", "redo": as a user does them, renamed in place on the canvas and
// deleted with the menu's action, inside the instance named first.
void take(const QString& step)
{
    if (step == "up") {
        window().leave_sub_circuit();
        return;
    }
    if (step == "undo" || step == "redo") {
        trigger(step == "undo" ? "actionUndo" : "actionRedo");
        return;
    }
    QString edit = step;
    if (step.contains(": ")) {
        window().enter_sub_circuit(step.section(':', 0, 0).toStdString());
        edit = step.section(": ", 1);
    }
    if (edit.startsWith(QStringLiteral("delete part "))) {
        canvas_lookup::node(edit.section(' ', 2).toUtf8().constData()).set_selected(true);
        trigger("actionDelete");
    } else {
        canvas_lookup::rename(edit);
    }
}

// The level the trace of that stored name draws at the time: 'H' or 'L'
// where its line runs, '?' where neither does.
char level_shown(const QString& name, int time)
{
    const std::vector<std::string> stored = analyzer().signal_names();
    const auto found = std::find(stored.begin(), stored.end(), name.toStdString());
    if (found == stored.end())
        return '?';
    // Below the top ruler, in the order stored.
    const int row = 1 + int(found - stored.begin());
    const int width = analyzer().view_pixel_width() + 1;
    QImage image(width, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    analyzer().scene()->render(&painter, QRectF(image.rect()), QRectF(0, 30 * row, width, 30));
    painter.end();
    const int x = int(analyzer().axis().time_to_x(time));
    const auto line_at = [&](const Value& value) {
        const int y = int(WaveformPainter::level_y(value));
        return qRed(image.pixel(x, y)) < 80 && qGreen(image.pixel(x, y)) < 80 && qBlue(image.pixel(x, y)) < 80;
    };
    if (line_at(Value('H', 1)))
        return 'H';
    if (line_at(Value('L', 1)))
        return 'L';
    return '?';
}

// Each trace of a mid and of an output shows its own instance's values
// after a run of the sequence, whatever level is shown.
void each_shows_its_own_instance(const QString& mid_1, const QString& mid_2)
{
    try {
        PlainRun(document().get_root_circuit(), document().get_test_sequence(), 200).run();
    } catch (const Error& error) {
        QFAIL(error.message.c_str());
    }
    document().get_time_keeper().set_end_time(200);
    analyzer().set_view(0, 200);
    QCOMPARE(level_shown(mid_1, 150), 'L');
    QCOMPARE(level_shown(mid_2, 150), 'H');
    QCOMPARE(level_shown(mid_1, 50), 'L');
    QCOMPARE(level_shown(mid_2, 50), 'L');
}

// The circuit file as saved holds the traces under the sequence's file.
QByteArray saved_traces(const Fixture& files)
{
    QFile file(files.path("c.ctc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    const int start = text.indexOf("s.tv:");
    return start < 0 ? QByteArray() : text.mid(start + 5, text.indexOf(';', start) - start - 5);
}

QByteArray listed(const QString& names)
{
    QByteArray list;
    for (const QString& name : names.split(' '))
        list += name.toUtf8() + ",";
    return list;
}

} // namespace

class TraceFollowingTest : public QObject {
    Q_OBJECT

    QTemporaryDir _data_home;

private slots:
    void initTestCase()
    {
        // The snapshot folder of this test program, away from the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    void init()
    {
        analyzer().setFloating(true);
        analyzer().show();
        analyzer().setGeometry(100, 100, 1100, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&analyzer()));
    }
    void cleanup() { analyzer().hide(); }

    // The traces of a sub-circuit used twice follow every edit of it, from
    // inside one instance or at the top, and go only with their objects;
    // undo gives back each one as it was, in its place, and redo takes it
    // again. Each trace shows its own instance's values throughout, and a
    // save stores the names the traces have.
    void traces_follow_edits_of_a_shared_sub_circuit_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("after");
        QTest::newRow("port renamed in u1") << "u1: rename port y z, up" << "a b u1.z u2.z #u1.mid #u2.mid";
        QTest::newRow("part renamed in u1") << "u1: rename part n1 k, up" << added;
        QTest::newRow("net renamed in u2") << "u2: rename net mid m2, up" << "a b u1.y u2.y #u1.m2 #u2.m2";
        QTest::newRow("instance renamed at the top") << "rename part u2 u7" << "a b u1.y u7.y #u1.mid #u7.mid";
        QTest::newRow("part deleted in u2, the net inside with it") << "u2: delete part n1, up" << "a b u1.y u2.y";
        QTest::newRow("net renamed after undo and redo")
            << "u1: rename part n1 k, up, undo, redo, u1: rename net mid m2, up" << "a b u1.y u2.y #u1.m2 #u2.m2";
    }
    void traces_follow_edits_of_a_shared_sub_circuit()
    {
        QFETCH(QString, edits);
        QFETCH(QString, after);
        Fixture files(shared_cell, sequence);
        analyzer().set_signals({});
        Fixture::widget<QPushButton>("add_to_tse_button").click();
        QCOMPARE(names(), added);
        each_shows_its_own_instance("#u1.mid", "#u2.mid");
        window().enter_sub_circuit("u1");
        each_shows_its_own_instance("#u1.mid", "#u2.mid");
        window().leave_sub_circuit();

        // How many steps the history stands from the start.
        int steps = 0;
        for (const QString& step : edits.split(QStringLiteral(", "))) {
            take(step);
            steps += step == "undo" ? -1 : step == "up" ? 0 : 1;
        }
        QCOMPARE(names(), after);
        trigger("actionSave_Circuit");
        QCOMPARE(saved_traces(files), listed(after));
        // The instances were made anew from the edited one: inside u1, each
        // mid's trace still shows its own instance.
        const QStringList mids = after.split(' ').filter(QStringLiteral("#"));
        if (mids.size() == 2) {
            window().enter_sub_circuit("u1");
            each_shows_its_own_instance(mids[0], mids[1]);
            window().leave_sub_circuit();
        }

        for (int step = 0; step < steps; ++step)
            take("undo");
        QCOMPARE(names(), added);
        each_shows_its_own_instance("#u1.mid", "#u2.mid");
        for (int step = 0; step < steps; ++step)
            take("redo");
        QCOMPARE(names(), after);
    }

    // Traces that one edit took out come back in their order and in their
    // place, also where the user has taken out the trace they followed.
    void traces_given_back_keep_their_order()
    {
        Fixture files(shared_cell, sequence);
        analyzer().set_signals({"a", "u1.g1.a", "u1.g1.b", "b"});
        take("u1: delete part g1");
        take("up");
        QCOMPARE(names(), QString("a b"));
        QGraphicsView& view = *analyzer().view();
        const SignalAnalyzerRow& first = *analyzer().rows()[1];
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          view.mapFromScene(first.scenePos() + QPointF(50, 15)));
        analyzer().findChild<QPushButton*>("_detele_button")->click();
        QCOMPARE(names(), QString("b"));
        take("undo");
        QCOMPARE(names(), QString("u1.g1.a u1.g1.b b"));
        take("redo");
        QCOMPARE(names(), QString("b"));
    }

    // An edit of a cell that has a file of its own changes that file and
    // the top's wires: the traces follow the port renamed at u2's node or
    // inside u1, in both instances, and undo and redo move them with both
    // files.
    void traces_follow_edits_of_an_imported_sub_circuit_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("port renamed at u2's node") << "at the node";
        QTest::newRow("port renamed inside u1, kept at Up") << "inside";
    }
    void traces_follow_edits_of_an_imported_sub_circuit()
    {
        QFETCH(QString, edit);
        Fixture files(shared_cell, sequence);
        files.write("cell.ctc", QByteArray::fromStdString(cell_body));
        files.open(imported_cell);
        canvas_lookup::node("u1").set_sub_circuit_locked(false);
        analyzer().set_signals({});
        Fixture::widget<QPushButton>("add_to_tse_button").click();
        QCOMPARE(names(), added);

        if (edit == "at the node") {
            take("rename port u2.y z");
        } else {
            take("u1: rename port y z");
            DialogAnswerer answers;
            answers.press("Keep, but don't save");
            take("up");
            QCOMPARE(answers.seen().size(), 1);
        }
        const QString renamed = QStringLiteral("a b u1.z u2.z #u1.mid #u2.mid");
        QCOMPARE(names(), renamed);
        take("undo");
        QCOMPARE(names(), added);
        each_shows_its_own_instance("#u1.mid", "#u2.mid");
        take("redo");
        QCOMPARE(names(), renamed);
        each_shows_its_own_instance("#u1.mid", "#u2.mid");
    }
};

TAVRION_GUI_APP_TEST_MAIN(TraceFollowingTest)
#include "TraceFollowingTest.moc"
