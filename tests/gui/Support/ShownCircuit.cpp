/*
 * Drives the one application object's document through opening, editing and simulating a circuit,
 * and puts it back when the fixture goes. Opening writes the files into the fixture's folder and
 * then goes through reopen(), so first and later openings take the same path.
 */
#include "Support/ShownCircuit.h"

#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "TestSequence/TestVectorField.h"
#include "Support/PlainRun.h"
#include "Support/DialogAnswerer.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"

#include <QtTest>

ShownCircuit::~ShownCircuit()
{
    // Leftover windows go first, while the circuit they may show still exists.
    close_what_the_row_left_open();
    // As New leaves it: no unsaved mark of this row asks in a later one.
    GuiApp::instance()->new_test_sequence();
    document().drop_circuit();
    document().new_circuit();
    EventSimulator::delete_instance();
}

CoreModel& ShownCircuit::document()
{
    return *GuiApp::instance()->get_core_model();
}

void ShownCircuit::edit(const std::function<void()>& change)
{
    UndoScope scope(document(), "Test edit");
    change();
}

GuiCircuit& ShownCircuit::canvas()
{
    return *GuiApp::instance()->get_gui_circuit();
}

LaidOutCircuit& ShownCircuit::circuit()
{
    return *document().get_current_circuit();
}

void ShownCircuit::open(const QByteArray& circuit, const QByteArray& layout)
{
    // Tests for null, not for empty: an empty but non-null layout text is still written and named
    // in the circuit.
    if (layout.isNull()) {
        write("c.ctc", circuit);
        // Set up before the opening, as the warning comes up while reopen() is still running.
        DialogAnswerer answerer;
        answerer.press("OK");
        reopen();
        return;
    }
    write("c.ctc", "MetaData Layout \"c.clt\"\n" + circuit);
    write("c.clt", layout);
    reopen();
}

void ShownCircuit::open_with_new_sequence(const QByteArray& circuit)
{
    open(circuit);
    GuiApp::instance()->new_test_sequence();
}

QStringList ShownCircuit::texts(const std::vector<TestVectorField>& fields)
{
    QStringList list;
    for (const TestVectorField& field : fields)
        list << QString::fromStdString(field.text);
    return list;
}

void ShownCircuit::simulate(const QByteArray& sequence, int end_time) const
{
    try {
        GuiApp::instance()->load_test_sequence(write("c.tv", sequence));
        PlainRun(document().get_root_circuit(), document().get_test_sequence(), end_time).run();
    } catch (const Error& error) {
        // QFAIL returns from this function alone: the times below stay unset, but the calling test
        // goes on unless it checks for the failure.
        QFAIL(error.message.c_str());
    }
    document().get_time_keeper().set_end_time(end_time);
    // The time controls take the run's times, as at the end of a run.
    GuiApp::instance()->get_main_window()->set_time_range(end_time);
}

void ShownCircuit::reopen() const
{
    try {
        document().open_file(path("c.ctc"));
    } catch (const Error& error) {
        QFAIL(error.message.c_str());
    }
}
