#pragma once

// A circuit of 10,000 instances of a cell with three inputs and an output, no
// wires, opened with an empty layout file so that no question comes; the
// canvas benchmarks build on it. Any dialog marks the run as failed.

#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

inline constexpr int component_count = 10000;

inline bool dialog_seen = false;

class CellCircuit {
public:
    CellCircuit()
    {
        QByteArray text = "MetaData Layout \"cells.clt\"\n"
                          "Circuit Cell {\nPin Input a\nPin Input b\nPin Input c\nPin Output y\n}\n";
        for (int first = 0; first < component_count; first += 100) {
            text += "Unit Cell";
            for (int i = first; i < first + 100; ++i)
                text += " c" + QByteArray::number(i);
            text += "\n";
        }
        write("cells.ctc", text);
        write("cells.clt", "{}");
        document().open_file(_folder.filePath("cells.ctc"));
    }
    ~CellCircuit()
    {
        document().drop_circuit();
        document().new_circuit();
    }

    static CoreModel& document() { return *GuiApp::instance()->get_core_model(); }
    static GuiCircuit& canvas() { return *GuiApp::instance()->get_gui_circuit(); }

    // Every node somewhere else than the grid put it, then stored.
    static void store_moved_layout()
    {
        int i = 0;
        for (GuiNode* node : canvas().nodes()) {
            node->set_pos(QPointF(130.0 * (i % 97), 110.0 * (i / 97)));
            ++i;
        }
        canvas().store_layout();
    }

    bool failed() const
    {
        return dialog_seen || canvas().nodes().size() != std::size_t(component_count);
    }

private:
    void write(const char* name, const QByteArray& text)
    {
        QFile out(_folder.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write %s", name);
    }

    QTemporaryDir _folder;
};

inline void report(benchmark::State& state, const CellCircuit& circuit)
{
    state.counters["resident_MB"] = resident_megabytes();
    if (circuit.failed())
        state.SkipWithError("the canvas was not built whole");
}
