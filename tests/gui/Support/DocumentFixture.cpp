/*
 * Gives each test a small set of circuit files and the application's one document to open them in.
 * The constructor writes the files; open() loads one and answers the box about a missing layout;
 * save_all() walks the circuit tree and writes the layouts, after which open() expects no box. The
 * document outlives the fixture, so the destructor resets it for the next row.
 */
#include "Support/DocumentFixture.h"

#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/DialogAnswerer.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// The way from a to y runs through s1 and then u1, over n_a, n_mid and n_y. The gate g hangs on
// n_a with both inputs, and its output is on no net.
const QByteArray DocumentFixture::main_text = "Circuit Stage {\n"
                                              "Pin Input i\n"
                                              "Pin Output o\n"
                                              "Unit And g\n"
                                              "Net ni i g.a g.b\n"
                                              "Net no g.out o\n"
                                              "}\n"
                                              "Circuit alu \"lib/alu.ctc\"\n"
                                              "Pin Input a\n"
                                              "Pin Output y\n"
                                              "Unit Stage s1\n"
                                              "Unit alu u1\n"
                                              "Unit And g\n"
                                              "Net n_a a s1.i g.a g.b\n"
                                              "Net n_mid s1.o u1.a\n"
                                              "Net n_y u1.y y\n";

const QByteArray DocumentFixture::alu_text = "Pin Input a\n"
                                             "Pin Output y\n"
                                             "Unit And g\n"
                                             "Net na a g.a g.b\n"
                                             "Net ny g.out y\n";

DocumentFixture::DocumentFixture()
{
    write("main.ctc", main_text);
    write("lib/alu.ctc", alu_text);
}

DocumentFixture::~DocumentFixture()
{
    // Comes first, while the circuit that open editors and boxes belong to is still there.
    close_what_the_row_left_open();
    // As New leaves it: no unsaved mark of this row asks in a later one.
    GuiApp::instance()->new_test_sequence();
    CoreModel& model = document();
    model.drop_circuit();
    model.new_circuit();
    EventSimulator::delete_instance();
}

CoreModel& DocumentFixture::document()
{
    return *GuiApp::instance()->get_core_model();
}

void DocumentFixture::open(const QString& name) const
{
    const QString file = path(name);
    // For "main.ctc" it looks for "main.clt" beside it; the replacement works on a copy, so `file`
    // stays as it was.
    const bool has_layout = QFileInfo::exists(QString(file).replace(".ctc", ".clt"));
    // Lives through the whole opening. With a layout there nothing is queued, so any box that
    // comes fails the test.
    DialogAnswerer answerer;
    if (!has_layout)
        answerer.press("OK");
    try {
        document().open_file(file);
    } catch (const Error& error) {
        QFAIL(error.message.c_str());
    }
    if (!has_layout)
        QCOMPARE(answerer.seen().front().title, QString("Layout not found"));
}

namespace {

// Saves a circuit only if it is its own enclosing file circuit, but goes down into every
// sub-circuit, since one local to a file may hold instances of other files. A failed save ends
// this branch only; the walk goes on with the others.
void save_file_circuits(LaidOutCircuit& circuit)
{
    if (circuit.get_enclosing_file_circuit() == &circuit && !circuit.save())
        QFAIL("a layout file could not be written");
    for (Component* component : circuit.get_components())
        if (auto* sub_circuit = dynamic_cast<LaidOutCircuit*>(component))
            save_file_circuits(*sub_circuit);
}

}

void DocumentFixture::save_all() const
{
    save_file_circuits(*document().get_root_circuit());
}

LaidOutCircuit& DocumentFixture::sub(LaidOutCircuit& circuit, const std::string& name) const
{
    // The cast gives null both for a missing name and for a component that is no sub-circuit, so
    // either ends the program.
    auto* found = dynamic_cast<LaidOutCircuit*>(circuit.find_component(name));
    if (!found)
        qFatal("no sub-circuit %s", name.c_str());
    return *found;
}
