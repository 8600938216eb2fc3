#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/RunGate.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/EventSimulator.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "simulation/CellRefusals.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"
#include "document/VerificationIssueList.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <stdexcept>

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

SimulationControl& panel()
{
    return *app().get_simulation_control();
}

CoreModel& document()
{
    return ShownCircuit::document();
}

VerificationIssueList& issues()
{
    return *document().get_issue_list();
}

TimeKeeper& keeper()
{
    return document().get_time_keeper();
}

template <typename T>
T& part(const char* name)
{
    T* found = panel().findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the panel has no %s", name);
    return *found;
}

QString text_of(const char* name)
{
    return part<QLabel>(name).text();
}

bool idle_buttons()
{
    return part<QPushButton>("run_button").isEnabled() && part<QPushButton>("verify_button").isEnabled() &&
           part<QPushButton>("reset_button").isEnabled() && !part<QPushButton>("stop_button").isEnabled();
}

// A run is its thread's until simulation_finished; this waits for it.
void run_to_end(bool verify)
{
    QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
    panel().start_simulation(verify);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(!panel().is_running());
}

void use_manual_time(const QString& text)
{
    part<QRadioButton>("_manual_radio_button").click();
    QLineEdit& field = part<QLineEdit>("_manual_stop_time_line_edit");
    field.setText(text);
    emit field.editingFinished();
}

void use_sequence_time()
{
    part<QRadioButton>("_test_sequence_radio_button").click();
}

const QByteArray and_gate = "Pin Input a b\n"
                            "Pin Output y\n"
                            "Unit And g\n"
                            "Net na a g.a\n"
                            "Net nb b g.b\n"
                            "Net ny g.out y\n";
// Three of the five expected values are wrong: at 110, 310 and 410 ns.
const QByteArray three_wrong = "time a b ==(dT)=> y\n"
                               "0 L L 10 L\n"
                               "100 H L 10 H\n"
                               "200 H H 10 H\n"
                               "300 L H 10 H\n"
                               "400 H H 10 L\n";

// A line pulled by the static port s and driven by a three-state buffer
// while its enable is low, and a four-bit port w read straight through.
const QByteArray pulled_line = "Pin Input s d _g\n"
                               "Port Input 4 w\n"
                               "Pin Output y\n"
                               "Port Output 4 v\n"
                               "Unit ThreeStateBuf b\n"
                               "Net nd d b.in\n"
                               "Net ng _g b._g\n"
                               "Net ny s b.out y\n"
                               "Net nw w v\n";

// A 100 kHz clock through a chain of 200 inverters, run to 2 s and held on
// the way by a gate (Support/RunGate.h): seen running, and stopped on the way.
QByteArray long_chain()
{
    QByteArray text = "Pin Input en\n"
                      "Pin Output out\n"
                      "Unit Oscillator clock(frequency=100000)\n"
                      "Unit Nand g0\n"
                      "Net nclk clock.out g0.a\n"
                      "Net nen en g0.b\n";
    QByteArray previous = "g0";
    for (int i = 1; i <= 200; ++i) {
        const QByteArray name = "i" + QByteArray::number(i);
        text += "Unit Inv " + name + "\nNet n" + name + " " + previous + ".out " + name + ".in\n";
        previous = name;
    }
    return text + "Net nout " + previous + ".out out\n" + RunGate::unit;
}
// A change at its input makes more actions in one time step than the
// simulator runs before it gives up on the circuit as a loop.
QByteArray zero_delay_chain()
{
    QByteArray text = "Pin Input a\nPin Output y\nNet n0 a i1.in\n";
    constexpr int gates = 1000;
    for (int i = 1; i <= gates; ++i) {
        const QByteArray name = "i" + QByteArray::number(i);
        text += "Unit Inv " + name + "(delay=0)\n";
        text += i < gates ? "Net n" + name + " " + name + ".out i" + QByteArray::number(i + 1) + ".in\n"
                          : "Net n" + name + " " + name + ".out y\n";
    }
    return text;
}

const QByteArray chain_sequence = "time en ==(dT)=> out\n0 H 10 x\n";
// A stopped run never reaches the second check; were it compared, the Z
// would be a mismatch against whatever out held last.
const QByteArray chain_with_a_late_check = chain_sequence + "1500000000 H 10 Z\n";
// A run to 2 s takes the sanitizer build half a minute; one that was stopped
// has not got half-way, also where the gate let it go on before the stop.
constexpr int far_into_the_run = 1000000000;
constexpr int long_run_gate = far_into_the_run / 2;
// Where a run is held that a test needs just begun.
constexpr int early_gate = 1000000;

// The circuit and its sequence, as the Open actions leave them.
class Design : public ShownCircuit {
public:
    Design(const QByteArray& circuit, const QByteArray& sequence)
    {
        open(circuit);
        app().load_test_sequence(write("c.tv", sequence));
    }
    // A test that failed half-way may leave its run going.
    ~Design() { panel().stop_and_wait(); }
};

// The long chain and its gate, which opens before the design stops a run
// still going, also when a check failed half-way.
class GatedChain {
public:
    explicit GatedChain(int held_at, const QByteArray& sequence = chain_sequence)
        : gate(held_at), design(long_chain(), sequence)
    {
    }
    ~GatedChain() { gate.open(); }

    RunGate gate;
    Design design;
};

// A running long chain, held at the gate until the test lets it go on, and
// stopped at the end of the scope.
class LongRun : public GatedChain {
public:
    explicit LongRun(const QByteArray& sequence = chain_sequence, int held_at = long_run_gate)
        : GatedChain(held_at, sequence)
    {
        use_manual_time("2 s");
        panel().start_simulation(true);
        // The end time has moved: the worker is past its set-up.
        QTRY_VERIFY_WITH_TIMEOUT(keeper().get_end_time() > 0, 30000);
    }
    ~LongRun()
    {
        stop();
        use_sequence_time();
    }
    void stop()
    {
        gate.open();
        panel().stop_and_wait();
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// A file dropped on the widget as a file manager drops it.
void drop_file(QWidget& widget, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    QDropEvent drop(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
}

// A part that throws from its evaluation once its input goes high: a
// standard exception, or with "kind=other" something that is none.
class Thrower : public SingleDelayComponent {
public:
    Thrower(const std::string& name, const ParaMap& parameters) : SingleDelayComponent("Thrower", name, parameters)
    {
        _in = create_pin(PortDirection::Input, "in");
        _out = create_pin(PortDirection::Output, "out");
        apply_parameters();
    }
    void evaluate(int time) override
    {
        const Value in = _in->get_value(time - delay());
        if (in.is('H')) {
            if (get_parameters().has("kind") && get_parameters().at("kind") == "other")
                throw 42;
            throw std::runtime_error("The part broke.");
        }
        _out->set_value(in, time);
    }
    std::vector<std::string> parameter_names() const override { return {"delay", "kind"}; }

private:
    Pin* _in;
    Pin* _out;
};

const ComponentTypeEntry thrower_entry{
    [] { return std::string("Thrower"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new Thrower(name, parameters); },
    [] { return ParaMap("(delay=2)"); },
    [] { return std::string(); },
};

} // namespace

class SimulationControlTest : public QObject {
    Q_OBJECT

private slots:
    // A run that ended half-way may have left the manual choice and time
    // stored; the form's own come back.
    void initTestCase()
    {
        use_manual_time("1 us");
        use_sequence_time();
    }

    void the_form_names_every_control_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tool_tip");
        QTest::addColumn<bool>("enabled");
        const QString none;
        QTest::newRow("label_3") << "Max Simulation Time" << none << true;
        QTest::newRow("_test_sequence_radio_button")
            << "Test Sequence:"
            << "<html><head/><body><p>Let the maximum simulation time be defined by the test sequence. It will the "
               "time of the last test vector, plus some circuit settling time.</p></body></html>"
            << true;
        QTest::newRow("_test_sequence_max_time_display")
            << ""
            << "<html><head/><body><p>This displayes the approximate maximum simulation time, as defined by the last "
               "test vector in the test editor.</p><p><br/></p><p>The actual maximum simulation time may be slightly "
               "larger due to residual circuit evaluation events caused by the last test vector.</p></body></html>"
            << true;
        QTest::newRow("file_name_label") << "<No Test Sequence Loaded>" << none << true;
        QTest::newRow("_manual_radio_button")
            << "Manual:" << "<html><head/><body><p>Override test sequence max time. </p></body></html>" << true;
        QTest::newRow("_manual_stop_time_line_edit")
            << "1 us" << "<html><head/><body><p>Examples: 1 ns, 2.3 us, 501 ms, 17 s</p></body></html>" << false;
        QTest::newRow("run_button") << "Run" << none << true;
        QTest::newRow("verify_button") << "Verify" << none << true;
        QTest::newRow("reset_button") << "Reset" << none << true;
        QTest::newRow("label_6") << " Evaluation Time:" << none << true;
        QTest::newRow("time_label") << " N/A" << none << true;
        QTest::newRow("stop_button") << "Stop" << none << false;
        QTest::newRow("_issues_found_text") << "Issues found:" << none << true;
        QTest::newRow("_issues_found_label") << "None" << none << true;
        QTest::newRow("open_issues_list") << "Open List..." << none << true;
        QTest::newRow("close_button") << "Close" << none << true;
    }
    // Before any run: the texts are the form's own until then.
    void the_form_names_every_control()
    {
        QFETCH(QString, text);
        QFETCH(QString, tool_tip);
        QFETCH(bool, enabled);
        QWidget& widget = part<QWidget>(QTest::currentDataTag());
        QVariant shown = widget.property("text");
        QCOMPARE(shown.toString(), text);
        QCOMPARE(widget.toolTip(), tool_tip);
        QCOMPARE(widget.isEnabled(), enabled);
    }

    void the_form_sets_sizes_and_states()
    {
        // A window state saved by an earlier Quit may have resized the
        // application's panel: a new one shows the form's own sizes.
        SimulationControl fresh(app(), *app().get_core_model(), nullptr);
        QCOMPARE(fresh.windowTitle(), QString("Simulation Control"));
        QCOMPARE(fresh.size(), QSize(512, 218));
        QCOMPARE(fresh.minimumSize(), QSize(300, 200));
        QCOMPARE(fresh.maximumHeight(), 218);
        QVERIFY(part<QRadioButton>("_test_sequence_radio_button").isChecked());
        QVERIFY(part<QLineEdit>("_test_sequence_max_time_display").isReadOnly());
        QCOMPARE(part<QProgressBar>("progress_bar").value(), 0);
        QCOMPARE(int(part<QLabel>("label_6").alignment()), int(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter));
    }

    void escape_closes_the_panel_and_other_keys_do_nothing()
    {
        panel().show();
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        other.ignore();
        QCoreApplication::sendEvent(&panel(), &other);
        QVERIFY(other.isAccepted());
        QVERIFY(panel().isVisible());
        QTest::keyClick(&panel(), Qt::Key_Escape);
        QVERIFY(!panel().isVisible());
    }

    // The choice is stored whenever either button is clicked, the typed
    // time whenever it is taken, and a panel built later starts from them.
    void the_stop_time_choice_is_kept_in_the_settings()
    {
        const QString key = QStringLiteral("test_sequence_time_ctrl");
        use_manual_time("2.50us");
        QCOMPARE(QSettings().value(key).toString(), QString("false"));
        QVERIFY(part<QLineEdit>("_manual_stop_time_line_edit").isEnabled());
        QVERIFY(!part<QLineEdit>("_test_sequence_max_time_display").isEnabled());
        {
            SimulationControl later(app(), *app().get_core_model(), nullptr);
            QVERIFY(later.findChild<QRadioButton*>("_manual_radio_button")->isChecked());
            QVERIFY(later.findChild<QLineEdit*>("_manual_stop_time_line_edit")->isEnabled());
            QCOMPARE(later.findChild<QLineEdit*>("_manual_stop_time_line_edit")->text(), QString("2.5 us"));
            QCOMPARE(later.stop_time(), 2500);
        }
        // A stored text that is no time in range leaves the form's own.
        for (const char* damaged : {"soon", "3 s", "-5 ns"}) {
            QSettings().setValue(QStringLiteral("manual_stop_time"), damaged);
            SimulationControl later(app(), *app().get_core_model(), nullptr);
            QCOMPARE(later.findChild<QLineEdit*>("_manual_stop_time_line_edit")->text(), QString("1 us"));
            QCOMPARE(later.manual_stop_time(), 1000);
        }
        use_sequence_time();
        QCOMPARE(QSettings().value(key).toString(), QString("true"));
        QVERIFY(!part<QLineEdit>("_manual_stop_time_line_edit").isEnabled());
        QVERIFY(part<QLineEdit>("_test_sequence_max_time_display").isEnabled());
    }

    // A refused text stays in the field for the user to mend, the last time
    // taken stays in force, and a box says why once the field's event has
    // returned, as the grid's cells say it.
    void a_typed_stop_time_is_rewritten_or_refused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("refusal");
        const QString out_of_range = "Time Out of Range";
        const QString invalid = "Invalid Time";
        QTest::newRow("rewritten") << "2.30us" << "2.3 us" << 2300 << QString();
        QTest::newRow("a bare number is nanoseconds") << "750" << "750 ns" << 750 << QString();
        QTest::newRow("zero") << "0" << "0 ns" << 0 << QString();
        QTest::newRow("the largest") << "2147483646" << "2.147483646 s" << 2147483646 << QString();
        // Decimals exactly as typed, shown again as typed.
        QTest::newRow("seconds with decimals") << "2.147 s" << "2.147 s" << 2147000000 << QString();
        QTest::newRow("microseconds with decimals") << "1.005 us" << "1.005 us" << 1005 << QString();
        QTest::newRow("blanks before") << " 300 ns" << "300 ns" << 300 << QString();
        QTest::newRow("blanks after") << "300 ns " << "300 ns" << 300 << QString();
        QTest::newRow("beyond 32 bits") << "17 s" << "17 s" << 1500 << out_of_range;
        QTest::newRow("one beyond the largest") << "2147483647 ns" << "2147483647 ns" << 1500 << out_of_range;
        // Quoted by its start, so that the reason stays in sight.
        QTest::newRow("5,000 digits") << QString(5000, '9') << QString(5000, '9') << 1500 << out_of_range;
        // Texts that are no time, those without a digit read as 0 ns before.
        QTest::newRow("negative") << "-5 ns" << "-5 ns" << 1500 << invalid;
        QTest::newRow("a word") << "soon" << "soon" << 1500 << invalid;
        QTest::newRow("empty") << "" << "" << 1500 << invalid;
        QTest::newRow("blanks") << "    " << "    " << 1500 << invalid;
        QTest::newRow("levels") << "HHHH" << "HHHH" << 1500 << invalid;
        QTest::newRow("control characters") << "\x01\t\x1b" << "\x01\t\x1b" << 1500 << invalid;
        QTest::newRow("a unit alone") << " . us" << " . us" << 1500 << invalid;
        // Texts that were read up to where the reader stopped.
        QTest::newRow("a decimal comma") << "1,5 us" << "1,5 us" << 1500 << invalid;
        QTest::newRow("a thousands comma") << "1,500 ns" << "1,500 ns" << 1500 << invalid;
        QTest::newRow("two points") << "1.5.3 us" << "1.5.3 us" << 1500 << invalid;
        QTest::newRow("a blank inside") << "1 2 us" << "1 2 us" << 1500 << invalid;
        QTest::newRow("half a nanosecond") << "0.5 ns" << "0.5 ns" << 1500 << invalid;
        QTest::newRow("a fraction of a nanosecond") << "1.9999 ns" << "1.9999 ns" << 1500 << invalid;
    }
    void a_typed_stop_time_is_rewritten_or_refused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, time);
        QFETCH(QString, refusal);
        use_manual_time("1.5 us");
        {
            DialogAnswerer answers;
            if (!refusal.isEmpty())
                answers.press("OK");
            use_manual_time(typed);
            // Not before the field's event has returned.
            QCOMPARE(answers.seen().size(), 0);
            QCOMPARE(part<QLineEdit>("_manual_stop_time_line_edit").text(), shown);
            QCOMPARE(panel().manual_stop_time(), time);
            QCOMPARE(panel().stop_time(), time);
            QTRY_COMPARE(answers.seen().size(), refusal.isEmpty() ? 0 : 1);
            // The grid's Time cell says the same of a text that is no time.
            const std::string text = typed.toStdString();
            if (refusal == "Invalid Time")
                QCOMPARE(answers.seen()[0].text, QString::fromStdString(not_a_time(text).text));
            else if (!refusal.isEmpty())
                QCOMPARE(answers.seen()[0].text, "The stop time '" +
                                                     QString::fromStdString(excerpt_for_message(text)) +
                                                     "' is not between 0 ns and 2.147483646 s (2147483646 ns), the times a "
                                                     "run can reach.");
            if (!refusal.isEmpty())
                QCOMPARE(answers.seen()[0].title, refusal);
        }
        // The field still refuses the text when a run is asked for: no run
        // starts, and the box says why once more. A text taken goes into
        // the run.
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        {
            Design design(and_gate, three_wrong);
            part<QLineEdit>("_manual_stop_time_line_edit").setText(typed);
            DialogAnswerer again;
            if (!refusal.isEmpty())
                again.press("OK");
            panel().start_simulation(true);
            QTRY_COMPARE(again.seen().size(), refusal.isEmpty() ? 0 : 1);
            if (refusal.isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
            QCOMPARE(panel().is_running(), false);
            QCOMPARE(finished.count(), refusal.isEmpty() ? 1 : 0);
            if (refusal.isEmpty())
                QCOMPARE(EventSimulator::instance()->end_time(), time + 1);
            QCOMPARE(part<QLineEdit>("_manual_stop_time_line_edit").text(), shown);
        }
        use_sequence_time();
    }

    // The verifier runs to the stop time and one nanosecond beyond.
    void a_manual_run_goes_to_the_typed_time()
    {
        Design design(and_gate, three_wrong);
        use_manual_time("2.3us");
        run_to_end(false);
        QCOMPARE(EventSimulator::instance()->end_time(), 2301);
        QCOMPARE(part<QProgressBar>("progress_bar").maximum(), 2300);
        use_sequence_time();
    }

    void the_sequence_info_shows_file_stop_time_and_progress_data()
    {
        QTest::addColumn<bool>("shortened");
        QTest::newRow("30 characters") << false;
        QTest::newRow("31 characters") << true;
    }
    void the_sequence_info_shows_file_stop_time_and_progress()
    {
        QFETCH(bool, shortened);
        Design design(and_gate, "time a b ==(dT)=> y\n0 L L 10 L\n1000 H H 50 H\n");
        QCOMPARE(panel().test_sequence_stop_time(), 1050);
        QCOMPARE(part<QLineEdit>("_test_sequence_max_time_display").text(), QString("1.05 us"));
        QCOMPARE(part<QProgressBar>("progress_bar").maximum(), 1000);
        // The label shows exactly the path it was given, shortened when long.
        const QString path = shortened ? "/d/0123456789/0123456789/12.tv" + QString("x")
                                       : QString("/d/0123456789/0123456789/12.tv");
        document().get_test_sequence()->set_file_path(path.toStdString());
        panel().update_test_sequence_info();
        QCOMPARE(text_of("file_name_label"), shortened ? "..." + path.right(27) : path);
        run_to_end(true);
        QCOMPARE(part<QProgressBar>("progress_bar").value(), 1000);
        QCOMPARE(panel().stop_time(), 1050);
    }

    void a_verification_lists_each_mismatch_in_red()
    {
        Design design(and_gate, three_wrong);
        run_to_end(true);
        QVERIFY(panel().is_verify_run());
        QCOMPARE(issues().count(), 3);
        const int times[] = {110, 310, 410};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(issues().issue(row).time, times[row]);
            QCOMPARE(issues().issue(row).port_name, std::string("y"));
        }
        QCOMPARE(text_of("_issues_found_label"), QString("3"));
        QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(), QString("QLabel { color : red; }"));
        QCOMPARE(part<QLabel>("_issues_found_text").styleSheet(), QString("QLabel { color : red; }"));
        const int end = keeper().get_end_time();
        QVERIFY(end >= 400);
        QCOMPARE(text_of("time_label"), QString::fromStdString(format_time(end, 0)));
        QCOMPARE(part<QProgressBar>("progress_bar").value(), 400);
        QVERIFY(idle_buttons());

        // A plain run of the same sequence compares nothing.
        run_to_end(false);
        QVERIFY(!panel().is_verify_run());
        QCOMPARE(issues().count(), 0);
        QCOMPARE(text_of("_issues_found_label"), QString("0"));
        QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(), QString("QLabel { color : green; }"));
        QCOMPARE(part<QLabel>("_issues_found_text").styleSheet(), QString("QLabel { color : green; }"));
        QCOMPARE(text_of("end_line_label"), QString("Ended at 410 ns"));
        QCOMPARE(part<QLabel>("end_line_label").styleSheet(), QString());
    }

    // A run that ends before some check times, at a stop time of its own,
    // compares only the vectors it reached: the issue list holds the real
    // mismatches, the panel says how many vectors it left, and the count
    // is never green then; the grid colours only what was compared. A run
    // to the end says how many it compared.
    void a_verification_judges_only_the_times_it_simulated_data()
    {
        QTest::addColumn<QString>("stop_time");
        QTest::addColumn<QVector<int>>("issue_times");
        QTest::addColumn<QString>("unchecked");
        QTest::addColumn<QString>("colour");
        const QString red = "QLabel { color : red; }";
        QTest::newRow("the whole sequence")
            << QString() << QVector<int>{110, 310, 410} << "Ended at 410 ns: 5 vectors checked" << red;
        QTest::newRow("before the last check") << "400 ns" << QVector<int>{110, 310}
                                               << "Stopped at 400 ns: 1 vector not checked" << red;
        QTest::newRow("between the checks") << "250 ns" << QVector<int>{110}
                                            << "Stopped at 250 ns: 2 vectors not checked" << red;
        QTest::newRow("before every mismatch") << "50 ns" << QVector<int>{}
                                               << "Stopped at 50 ns: 4 vectors not checked"
                                               << "QLabel { color : darkorange; }";
    }
    void a_verification_judges_only_the_times_it_simulated()
    {
        QFETCH(QString, stop_time);
        QFETCH(QVector<int>, issue_times);
        QFETCH(QString, unchecked);
        QFETCH(QString, colour);
        Design design(and_gate, three_wrong);
        if (!stop_time.isEmpty())
            use_manual_time(stop_time);
        run_to_end(true);
        use_sequence_time();
        QVector<int> found;
        for (int row = 0; row < issues().count(); ++row)
            found << issues().issue(row).time;
        QCOMPARE(found, issue_times);
        QCOMPARE(text_of("_issues_found_label"), QString::number(issue_times.size()));
        QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(), colour);
        QVERIFY(part<QLabel>("end_line_label").isVisibleTo(&panel()));
        QCOMPARE(text_of("end_line_label"), unchecked);
        // Green only where the run compared and found the value right.
        QAbstractItemModel& grid = *app().get_test_sequence_editor()->test_vector_model();
        const int y = grid.columnCount() - 2;
        const int compared = keeper().get_end_time();
        for (int row = 0; row < grid.rowCount(); ++row) {
            const int check_time = document().get_test_sequence()->vector(row).check_time();
            const bool green = grid.index(row, y).data(Qt::BackgroundRole).value<QBrush>().color() == QColor(0x6CD76E);
            QCOMPARE(green, check_time <= compared && !issue_times.contains(check_time));
        }
    }

    // A static port holds a pulled level, or one pulled per bit, in a plain
    // run as in a verification: the pull gives way to a driven level and
    // holds the line once the buffer lets go. Driven strongly instead, the
    // line would be undefined against a low; left undefined, throughout.
    void a_static_port_holds_a_pulled_level_data()
    {
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("level");
        QTest::newRow("pulled up") << QByteArray("s = p\nw = 0\ntime d _g ==(dT)=> y v\n"
                                                 "0 L L 5 L 0\n10 H L 5 H 0\n20 L H 5 H 0\n")
                                   << "s" << "p";
        QTest::newRow("pulled down") << QByteArray("s = n\nw = 0\ntime d _g ==(dT)=> y v\n"
                                                   "0 H L 5 H 0\n10 L L 5 L 0\n20 H H 5 L 0\n")
                                     << "s" << "n";
        QTest::newRow("pulled per bit") << QByteArray("s = n\nw = pnpn\ntime d _g ==(dT)=> y v\n"
                                                      "0 L H 5 L HLHL\n10 H L 5 H HLHL\n20 H H 5 L HLHL\n")
                                        << "w" << "pnpn";
    }
    void a_static_port_holds_a_pulled_level()
    {
        QFETCH(QByteArray, sequence);
        QFETCH(QString, port);
        QFETCH(QString, level);
        Design design(pulled_line, sequence);
        run_to_end(false);
        const Port* held = document().get_root_circuit()->find_port_by_path(port.toStdString());
        QVERIFY(held);
        QCOMPARE(QString::fromStdString(held->get_value(20).to_string()), level);
        QCOMPARE(text_of("end_line_label"), QString("Ended at 25 ns"));

        run_to_end(true);
        QCOMPARE(issues().count(), 0);
        QCOMPARE(text_of("end_line_label"), QString("Ended at 25 ns: 3 vectors checked"));
        QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(), QString("QLabel { color : green; }"));
    }

    // Nothing to simulate: the simulator never takes a step, and its time
    // stays below zero. The status line shows 0 and the views' end time too.
    void a_run_without_a_step_shows_time_zero()
    {
        Design design(and_gate, "time a b ==(dT)=> y\n");
        keeper().set_end_time(500);
        run_to_end(false);
        QVERIFY(EventSimulator::instance()->current_time() < 0);
        QCOMPARE(text_of("time_label"), QString("0 ns"));
        QCOMPARE(text_of("end_line_label"), QString("Ended at 0 ns"));
        QCOMPARE(keeper().get_end_time(), 0);
        QCOMPARE(part<QProgressBar>("progress_bar").value(), 0);
    }

    void the_menu_entries_show_the_panel_and_start_a_run()
    {
        Design design(and_gate, three_wrong);
        panel().hide();
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        app().get_main_window()->findChild<QAction*>("actionRun_Verification")->trigger();
        QVERIFY(panel().isVisible());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(issues().count(), 3);
    }

    void reset_clears_the_results_and_open_list_shows_them()
    {
        Design design(and_gate, three_wrong);
        run_to_end(true);
        QVERIFY(keeper().get_end_time() > 0);
        part<QPushButton>("reset_button").click();
        QCOMPARE(keeper().get_end_time(), 0);
        // The issues were results of the run too.
        QCOMPARE(issues().count(), 0);
        QCOMPARE(text_of("_issues_found_label"), QString("None"));
        IssueListWindow& list_window = *app().get_issue_list_window();
        list_window.hide();
        part<QPushButton>("open_issues_list").click();
        QVERIFY(list_window.isVisible());
        list_window.hide();
    }

    void without_a_sequence_a_run_asks_for_one()
    {
        Design design(and_gate, three_wrong);
        app().get_test_sequence_editor()->clear_models();
        document().drop_test_sequence();
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        {
            DialogAnswerer answers;
            answers.press("Close");
            panel().start_simulation(true);
            QCOMPARE(answers.seen().front().title, QString("No Input"));
            QCOMPARE(answers.seen().front().text, QString("Cannot simulate without a set of input vectors."));
            QVERIFY(answers.seen().front().width >= 500);
        }
        QCOMPARE(finished.count(), 0);
        QVERIFY(!panel().is_running());
        QVERIFY(idle_buttons());
        app().load_test_sequence(design.write("c.tv", three_wrong));
        run_to_end(true);
        QCOMPARE(issues().count(), 3);
    }

    // The verifier's set-up refuses the sequence on the GUI thread: the run
    // ends before start_simulation returns, and no thread starts. Whatever
    // the sequence names is looked for then, so that a plain run refuses it
    // too, and no verification runs to its end with nothing found before it
    // says that something is missing.
    void a_sequence_that_does_not_fit_is_refused_before_any_thread_data()
    {
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        const QString one_unchecked = "Failed to start: 1 vector not checked";
        QTest::newRow("a column naming no port") << QByteArray("time a c ==(dT)=> y\n0 L L 10 L\n") << true
                                                 << "Can't find port_name 'c'." << one_unchecked;
        QTest::newRow("an output as input") << QByteArray("time a y ==(dT)=> y\n0 L L 10 L\n") << true
                                            << "Can't use an output to drive the value of an internal net (port 'y')"
                                            << one_unchecked;
        QTest::newRow("a value that does not fit") << QByteArray("b = 3\ntime a ==(dT)=> y\n0 L 10 L\n") << true
                                                   << "Error when assigning '3' to port 'b': Initializer 'LLHH' too "
                                                      "long for type (Value 1)."
                                                   << one_unchecked;
        QTest::newRow("an output column naming no net")
            << QByteArray("time a b ==(dT)=> y %nowhere\n0 H H 10 L L\n") << true
            << "Error in test sequence: no such net in circuit: 'nowhere'" << one_unchecked;
        QTest::newRow("an options line naming no part")
            << QByteArray("ghost(delay=3)\ntime a b ==(dT)=> y\n0 H H 10 H\n") << true
            << "Erroneous component option: can't find component 'ghost'." << one_unchecked;
        QTest::newRow("a plain run of an output column naming no port")
            << QByteArray("time a b ==(dT)=> y nowhere\n0 H H 10 H L\n") << false
            << "Error in test sequence: no such port in circuit: 'nowhere'" << "Failed to start";
    }
    void a_sequence_that_does_not_fit_is_refused_before_any_thread()
    {
        QFETCH(QByteArray, sequence);
        QFETCH(bool, verify);
        QFETCH(QString, message);
        QFETCH(QString, line);
        Design design(and_gate, three_wrong);
        run_to_end(true);
        app().load_test_sequence(design.write("bad.tv", sequence));
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        DialogAnswerer answers;
        answers.press("OK");
        panel().start_simulation(verify);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!panel().is_running());
        QVERIFY(idle_buttons());
        QCOMPARE(answers.seen().front().title, QString("Simulation Error"));
        QVERIFY2(answers.seen().front().text.startsWith(message), qPrintable(answers.seen().front().text));
        // No verifier: the status line shows no run, as the load of the
        // other sequence left it, and the end line says that none began.
        QCOMPARE(text_of("_issues_found_label"), QString("None"));
        QCOMPARE(text_of("end_line_label"), line);
        QVERIFY(part<QLabel>("end_line_label").isVisibleTo(&panel()));
    }

    // The panel says where the run failed and what it left unchecked, and
    // nothing looks like a pass: the count is not green, and the grid marks
    // only the mismatches listed before the failure, no vector as right.
    void a_failure_on_the_worker_ends_the_run_then_shows_the_error_data()
    {
        QTest::addColumn<QByteArray>("circuit");
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("line");
        QTest::newRow("more same-time steps than the simulator takes")
            << zero_delay_chain() << QByteArray("time a ==(dT)=> y\n0 L 5 H\n10 H 5 L\n") << true
            << "1000 iterations in same time-event loop: probably a circuit/net circular dependency" << 0
            << "Failed at 0 ns: 2 vectors not checked";
        const QByteArray thrower = "Pin Input a\nPin Output y\nUnit Thrower t%1\nNet na a t.in\nNet ny t.out y\n";
        // The part throws at 12 ns, after the check at 5 ns.
        const QByteArray rising = "time a ==(dT)=> y\n0 L 5 L\n10 H 5 H\n";
        QTest::newRow("a standard exception") << QByteArray(thrower).replace("%1", "") << rising << true
                                              << "The part broke." << 0 << "Failed at 12 ns: 2 vectors not checked";
        QTest::newRow("anything else") << QByteArray(thrower).replace("%1", "(kind=other)") << rising << true
                                       << "Unknown exception thrown." << 0
                                       << "Failed at 12 ns: 2 vectors not checked";
        QTest::newRow("a plain run") << QByteArray(thrower).replace("%1", "") << rising << false << "The part broke."
                                     << 0 << "Failed at 12 ns";
    }
    void a_failure_on_the_worker_ends_the_run_then_shows_the_error()
    {
        QFETCH(QByteArray, circuit);
        QFETCH(QByteArray, sequence);
        QFETCH(bool, verify);
        QFETCH(QString, message);
        QFETCH(int, rows);
        QFETCH(QString, line);
        ComponentTypeRegistration thrower(thrower_entry);
        {
            Design design(circuit, sequence);
            QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
            DialogAnswerer answers;
            answers.press("OK");
            panel().start_simulation(verify);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, QString("Simulation error"));
            QCOMPARE(answers.seen().front().text, message);
            QCOMPARE(answers.seen().front().icon, QMessageBox::Critical);
            QCOMPARE(issues().count(), rows);
            QVERIFY(idle_buttons());

            QVERIFY(part<QLabel>("end_line_label").isVisibleTo(&panel()));
            QCOMPARE(text_of("end_line_label"), line);
            QCOMPARE(text_of("_issues_found_label"), QString::number(rows));
            QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(),
                     rows > 0 ? QString("QLabel { color : red; }") : QString("QLabel { color : darkorange; }"));
            TestVectorTableModel& grid = *app().get_test_sequence_editor()->test_vector_model();
            for (int row = 0; row < grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column) {
                    if (!grid.is_output_column(column))
                        continue;
                    const QVariant shown = grid.index(row, column).data(Qt::BackgroundRole);
                    const bool listed = rows > 0 && row == 0 && column == grid.columnCount() - 3;
                    QVERIFY2(listed ? shown.value<QBrush>().color() == QColor(0xFFBCC6) : !shown.isValid(),
                             qPrintable(QString("row %1, column %2").arg(row).arg(column)));
                }
        }
        // The next run is an ordinary one, on a new thread.
        Design design(and_gate, three_wrong);
        run_to_end(true);
        QCOMPARE(issues().count(), 3);
        QCOMPARE(text_of("end_line_label"), QString("Ended at 410 ns: 5 vectors checked"));
        QVERIFY(part<QLabel>("_issues_found_label").styleSheet() == QString("QLabel { color : red; }"));
    }

    // A run after a failed one judges afresh from its start: while it goes
    // on, the grid calls a vector right once the run is past its check time.
    void a_run_after_a_failed_one_colours_what_it_compared()
    {
        ComponentTypeRegistration thrower(thrower_entry);
        RunGate gate(early_gate);
        gate.open();
        // The part throws at 1002 ns; a run to 900 ns never gets there.
        Design design("Pin Input a\nPin Output y\nUnit Thrower t\nNet na a t.in\nNet ny t.out y\n" +
                          QByteArray(RunGate::unit),
                      "time a ==(dT)=> y\n0 L 5 L\n1000 H 5 H\n");
        {
            DialogAnswerer answers;
            answers.press("OK");
            run_to_end(true);
            QTRY_COMPARE(answers.seen().size(), 1);
        }
        QVERIFY(panel().is_failed_run());

        gate.move_to(500);
        use_manual_time("900 ns");
        {
            GatedRunEnd end(gate, panel());
            panel().start_simulation(true);
            QTRY_VERIFY_WITH_TIMEOUT(gate.holds_run(), 30000);
            QTRY_VERIFY(keeper().get_end_time() >= 5);
            QVERIFY(panel().is_running());
            TestVectorTableModel& grid = *app().get_test_sequence_editor()->test_vector_model();
            int y = 0;
            while (!grid.is_output_column(y))
                ++y;
            QCOMPARE(grid.index(0, y).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x6CD76E));
            QVERIFY(!grid.index(1, y).data(Qt::BackgroundRole).isValid());
        }
        use_sequence_time();
    }

    // The status line follows the run every tick; a second start is
    // ignored; Stop ends the run between two steps, and the verification
    // compares only what was simulated, saying what it left.
    void stop_ends_a_long_run_early()
    {
        LongRun run(chain_with_a_late_check, early_gate);
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        QVERIFY(panel().is_running());
        QVERIFY(part<QPushButton>("stop_button").isEnabled());
        QVERIFY(!part<QPushButton>("run_button").isEnabled());
        QVERIFY(!part<QPushButton>("reset_button").isEnabled());
        panel().start_simulation(false);
        QVERIFY(panel().is_verify_run());
        // The status line names the step the run is in; the time keeper's
        // end stays before it, where the values are final.
        const int seen = early_gate;
        QTRY_COMPARE_WITH_TIMEOUT(text_of("time_label"), QString::fromStdString(format_time(seen, 0)), 30000);
        QCOMPARE(keeper().get_end_time(), seen - 1);
        run.gate.move_to(long_run_gate);
        QTRY_VERIFY(text_of("time_label") != QString::fromStdString(format_time(seen, 0)));

        // Stop first: the run the gate lets go ends at its next step.
        part<QPushButton>("stop_button").click();
        run.gate.open();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(idle_buttons());
        const int end = keeper().get_end_time();
        QVERIFY(end > seen && end < far_into_the_run);
        QCOMPARE(text_of("time_label"), QString::fromStdString(format_time(end, 0)));
        QCOMPARE(text_of("_issues_found_label"), QString("0"));
        QCOMPARE(text_of("end_line_label"),
                 QString("Stopped at %1: 1 vector not checked").arg(QString::fromStdString(format_time(end, 0))));
        QCOMPARE(part<QLabel>("_issues_found_label").styleSheet(), QString("QLabel { color : darkorange; }"));
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
    }

    // Quit and the editing windows rely on it: once it returns the run is
    // over and announced, also when asked before the worker began to
    // simulate (the simulator clears the stop byte when it begins).
    void stop_and_wait_ends_the_run_before_returning()
    {
        for (const bool at_once : {false, true}) {
            GatedChain chain(early_gate);
            use_manual_time("2 s");
            QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
            if (at_once)
                chain.gate.open();
            panel().start_simulation(false);
            if (!at_once) {
                QTRY_VERIFY_WITH_TIMEOUT(chain.gate.holds_run(), 30000);
                chain.gate.open();
            }
            panel().stop_and_wait();
            QCOMPARE(finished.count(), 1);
            QVERIFY(!panel().is_running());
            QVERIFY(idle_buttons());
            QVERIFY(keeper().get_end_time() < far_into_the_run);
            // A plain run stopped on the way says where.
            QCOMPARE(text_of("end_line_label"),
                     "Stopped at " + QString::fromStdString(format_time(keeper().get_end_time(), 0)));
            use_sequence_time();
        }
    }

    // With "Live" the analyzer repaints its traces every tick of a run,
    // reading the histories the worker records, here also into an image on
    // the way; without it, it waits for the end. A sequence dropped on it
    // meanwhile is refused, as every document change is.
    void the_analyzer_follows_a_run_when_live()
    {
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        PaintCounter paints(*analyzer.view()->viewport());
        for (const bool live : {true, false}) {
            GatedChain chain(long_run_gate);
            analyzer.findChild<QCheckBox*>("live_checkbox")->setChecked(live);
            analyzer.set_signals({"en", "out", "#nclk", "#ni100"});
            analyzer.setFloating(true);
            analyzer.show();
            analyzer.setGeometry(50, 50, 1100, 300);
            QVERIFY(QTest::qWaitForWindowExposed(&analyzer));
            QTest::qWait(50);
            use_manual_time("2 s");
            paints.count = 0;
            QSignalSpy ticks(&panel(), &SimulationControl::run_progressed);
            panel().start_simulation(false);
            QImage image(1100, 200, QImage::Format_RGB32);
            while (ticks.count() < 6) {
                QPainter painter(&image);
                analyzer.scene()->render(&painter);
                QTest::qWait(20);
            }
            QVERIFY(panel().is_running());
            QCOMPARE(paints.count > 1, live);
            if (live) {
                DialogAnswerer answers;
                answers.press("OK");
                drop_file(analyzer, chain.design.write("other.tv", chain_sequence));
                QCOMPARE(answers.seen().value(0).title, QString("Simulation running"));
                QVERIFY(document().get_test_sequence()->file_path().ends_with("c.tv"));
            }
            chain.gate.open();
            panel().stop_and_wait();
            use_sequence_time();
            analyzer.hide();
        }
    }

    // Every way of changing the document is refused while the worker runs
    // on it, with a box or, on the canvas, a flash.
    void edits_are_refused_during_a_run()
    {
        LongRun run;
        const LaidOutCircuit* circuit = document().get_root_circuit();
        const TestSequence* sequence = document().get_test_sequence();
        const char* boxed[] = {
            "on_actionNew_Circuit_triggered",     "on_actionOpen_Circuit_triggered",
            "on_actionOpen_Input_Vectors_triggered", "on_actionReload_Test_Sequence_triggered",
            "on_actionNew_Test_Sequence_triggered", "on_actionClear_Simulation_Results_triggered",
            "on_actionUndo_triggered",            "on_actionRedo_triggered",
            "on_actionSave_Circuit_triggered",    "on_actionAdd_Circuit_From_File_triggered",
        };
        for (const char* slot : boxed) {
            DialogAnswerer answers;
            answers.press("OK");
            QVERIFY(QMetaObject::invokeMethod(app().get_main_window(), slot));
            QCOMPARE(answers.seen().size(), 1);
            QVERIFY2(answers.seen().front().title == "Simulation running", slot);
        }
        const char* flashed[] = {"on_actionAdd_Comment_2_triggered", "on_actionPaste_triggered",
                                 "on_actionDelete_triggered", "on_actionRename_triggered"};
        for (const char* slot : flashed) {
            app().get_main_window()->statusBar()->clearMessage();
            QVERIFY(QMetaObject::invokeMethod(app().get_main_window(), slot));
            QVERIFY2(app().get_main_window()->statusBar()->currentMessage() == "Simulation running", slot);
        }
        {
            DialogAnswerer answers;
            answers.press("OK");
            QVERIFY(!app().get_test_sequence_editor()->test_vector_model()->insert_signal(1, "en", false));
            QTRY_COMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, QString("Simulation running"));
        }
        QVERIFY(panel().is_running());
        QCOMPARE(document().get_root_circuit(), circuit);
        QCOMPARE(document().get_test_sequence(), sequence);
        QCOMPARE(document().get_test_sequence()->header()->input_count(), 1);
        QVERIFY(document().get_current_circuit()->get_comments().empty());
    }

    // The sequence file changed on disk: it is read again once the worker
    // no longer compares against the sequence in memory.
    void a_changed_sequence_file_is_read_once_the_run_is_over()
    {
        LongRun run;
        app().set_automatic_reload_on();
        run.design.write("c.tv", QByteArray(chain_sequence) + "20 L 10 x\n");
        app().test_sequence_file_changed();
        QCOMPARE(document().get_test_sequence()->vector_count(), 1);
        run.stop();
        QTRY_COMPARE(document().get_test_sequence()->vector_count(), 2);
        app().set_automatic_reload_off();
    }

    // Last: Quit closes the windows. The run ends before anything is
    // closed or deleted.
    void quit_ends_a_run_going_on_first()
    {
        LongRun run;
        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        // Quit stops the run, which the gate would hold against the stop.
        run.gate.open();
        app().get_main_window()->quit();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!panel().is_running());
        QVERIFY(!app().get_main_window()->isVisible());
    }
};

TAVRION_GUI_APP_TEST_MAIN(SimulationControlTest)
#include "SimulationControlTest.moc"
