#pragma once

#include "Support/FixtureFolder.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

struct TestVectorField;

class CoreModel;
class GuiCircuit;
class LaidOutCircuit;

// A circuit file in a temporary folder, opened the way the Open action opens
// it, so that the canvas shows it. With a layout text, the circuit names the
// layout file beside it and the canvas applies it; without one, the warning
// that no layout was found is answered. The fixture closes what its row left
// open (close_what_the_row_left_open) and leaves the document as New does,
// with a new empty circuit and a new example sequence.
class ShownCircuit : public FixtureFolder {
public:
    ShownCircuit() = default;
    ~ShownCircuit();

    void open(const QByteArray& circuit, const QByteArray& layout = QByteArray());
    // Opens the circuit and gives the document a new example sequence: one
    // "<example>" input, one "<example>" output and one vector.
    void open_with_new_sequence(const QByteArray& circuit);
    // Reopens the saved file "c.ctc" with its layout.
    void reopen() const;
    // Loads the sequence text as the document's test sequence and simulates
    // the circuit through it on this thread, as a run does on its worker,
    // to the end time, where the time keeper's range and the time controls
    // then end, as after a run.
    void simulate(const QByteArray& sequence, int end_time) const;

    static CoreModel& document();
    // Changes the circuit in one edit of the document, as a user's action
    // does, so that the test sequence follows.
    static void edit(const std::function<void()>& change);
    static GuiCircuit& canvas();
    static LaidOutCircuit& circuit();
    // The texts of a sequence's header names or vector fields, in order.
    static QStringList texts(const std::vector<TestVectorField>& fields);
};
