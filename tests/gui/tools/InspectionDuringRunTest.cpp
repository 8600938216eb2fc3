#include "Support/GuiAppTestMain.h"
#include "Support/RunGate.h"
#include "Support/ShownCircuit.h"

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "simulation/SimulationControl.h"
#include "tools/MemoryViewModel.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

SimulationControl& panel()
{
    return *app().get_simulation_control();
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

QByteArray example(const char* name)
{
    return FixtureFolder::read(QStringLiteral(TAVRION_EXAMPLES_DIR "/computer6502/") + name);
}

QString cell(const MemoryViewer& viewer, int address)
{
    const MemoryViewModel& model = *viewer.model();
    return model.data(model.index(address / 16, address % 16 + 1), Qt::DisplayRole).toString();
}

QModelIndex index_of(const MemoryViewer& viewer, int address)
{
    return viewer.model()->index(address / 16, address % 16 + 1);
}

void use_manual_time(const QString& text)
{
    panel().findChild<QRadioButton*>("_manual_radio_button")->click();
    auto* field = panel().findChild<QLineEdit*>("_manual_stop_time_line_edit");
    field->setText(text);
    emit field->editingFinished();
}

// The example computer with its program, run until the test is done with
// it: however fast the build, the run waits at 5 ms, half its stop time,
// until the gate opens.
class ComputerRun : public ShownCircuit {
public:
    ComputerRun() : gate(5000000)
    {
        write("counter.bin", example("counter.bin"));
        open(example("computer6502.ctc") + RunGate::unit);
        app().load_test_sequence(write("c.tv", example("computer6502.tv")));
        app().get_main_window()->set_time_range(10000000);
        use_manual_time("10 ms");
    }
    ~ComputerRun()
    {
        stop();
        panel().findChild<QRadioButton*>("_test_sequence_radio_button")->click();
        for (MemoryViewer* viewer : app().get_main_window()->findChildren<MemoryViewer*>())
            viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().get_net_list_window()->hide();
    }

    // Returns once the run has passed the time.
    static void start_and_pass(int time)
    {
        panel().start_simulation(false);
        QTRY_VERIFY_WITH_TIMEOUT(keeper().get_end_time() > time, 60000);
        QVERIFY(panel().is_running());
    }

    void stop()
    {
        gate.open();
        panel().stop_and_wait();
    }

private:
    RunGate gate;
};

} // namespace

// The live views of the inspection windows while the simulation worker
// records the histories they read: under the sanitizers, a read that races
// with the worker in a way the histories do not allow shows here.
class InspectionDuringRunTest : public QObject {
    Q_OBJECT

private slots:
    void the_ram_viewer_and_the_net_list_follow_a_run()
    {
        ComputerRun run;
        MemoryViewer& ram = *app().open_memory_viewer(*ShownCircuit::circuit().find_component("ram"), false);
        NetListWindow& nets = *app().get_net_list_window();
        nets.show_net("dbus");
        const auto& ports = *nets.findChild<QTreeWidget*>("_port_list_widget");

        ComputerRun::start_and_pass(70000);
        // The program has stored its count at $0200 five times by 60 us.
        keeper().set_current_time(60000);
        QCOMPARE(ram.windowTitle(), QString("Memory Viewer  [ram (HM62256B)    T=60 us]"));
        QCOMPARE(cell(ram, 0x200), QString("05"));
        QCOMPARE(cell(ram, 0x201), QString("UU"));
        QVERIFY(ports.topLevelItemCount() > 0);
        ram.repaint();
        nets.repaint();

        // The views read again on every tick, while the worker records or
        // waits at the gate.
        for (int tick = 0; tick < 5; ++tick) {
            QSignalSpy ticked(&panel(), &SimulationControl::run_progressed);
            QVERIFY(ticked.wait(5000));
            QVERIFY(panel().is_running());
            QCOMPARE(cell(ram, 0x200), QString("05"));
            QVERIFY(!ports.topLevelItem(0)->text(2).isEmpty());
        }
    }

    void cells_cannot_be_typed_into_during_a_run()
    {
        ComputerRun run;
        MemoryViewer& ram = *app().open_memory_viewer(*ShownCircuit::circuit().find_component("ram"), false);
        ComputerRun::start_and_pass(1000);
        const QModelIndex at = index_of(ram, 0x300);
        QVERIFY(!(ram.model()->flags(at) & Qt::ItemIsEditable));
        QVERIFY(!ram.model()->setData(at, "a5", Qt::EditRole));
        run.stop();
        QVERIFY(ram.model()->flags(at) & Qt::ItemIsEditable);
        QCOMPARE(cell(ram, 0x300), QString("UU"));
    }

    // The EPROM's cells are no histories, and the worker resets and loads
    // them at the start of its run: the viewer shows what it read before the
    // run and reads them again once the run has ended. The reset empties a
    // cell that was only typed in; the reset vector comes from the part's
    // parameters.
    void an_eprom_viewer_reads_its_cells_again_when_the_run_ends()
    {
        ComputerRun run;
        MemoryViewer& rom = *app().open_memory_viewer(*ShownCircuit::circuit().find_component("rom"), false);
        QVERIFY(rom.model()->setData(index_of(rom, 0x10), "5a", Qt::EditRole));
        QCOMPARE(cell(rom, 0x10), QString("5A"));
        const QString vector_before = cell(rom, 0x1ffd);

        QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
        ComputerRun::start_and_pass(1000);
        keeper().set_current_time(500);
        QCOMPARE(cell(rom, 0x10), QString("5A"));
        QCOMPARE(cell(rom, 0x1ffd), vector_before);
        run.stop();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(cell(rom, 0x10), QString("UU"));
        QCOMPARE(cell(rom, 0x1ffd), QString("E0"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(InspectionDuringRunTest)
#include "InspectionDuringRunTest.moc"
