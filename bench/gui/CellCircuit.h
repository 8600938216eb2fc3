#pragma once

// A circuit of 10,000 instances of a cell with three inputs and an output and
// two two-port nets per cell, opened with an empty layout file so that no
// question comes; the canvas benchmarks build on it. Any dialog marks the run
// as failed.

#include "document/LaidOutCircuit.h"
#include "canvas/GuiNode.h"

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>


inline constexpr int component_count = 10000;
// Each cell's output drives the next cell's a, and its b the c of the cell
// three further on: two nets per cell.
inline constexpr int net_count = 2 * component_count;

class CellCircuit : public OpenedCircuit {
public:
    CellCircuit() : OpenedCircuit("cells", _text()) {}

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
        return dialog_seen || canvas().nodes().size() != std::size_t(component_count) ||
               canvas().nets().size() != std::size_t(net_count);
    }

private:
    static QByteArray _text()
    {
        QByteArray text = "Circuit Cell {\nPin Input a\nPin Input b\nPin Input c\nPin Output y\n}\n";
        for (int first = 0; first < component_count; first += 100) {
            text += "Unit Cell";
            for (int i = first; i < first + 100; ++i)
                text += " c" + QByteArray::number(i);
            text += "\n";
        }
        for (int i = 0; i < component_count; ++i) {
            const QByteArray cell = "c" + QByteArray::number(i);
            text += "Net w" + QByteArray::number(i) + " " + cell + ".y c" +
                    QByteArray::number((i + 1) % component_count) + ".a\n";
            text += "Net v" + QByteArray::number(i) + " " + cell + ".b c" +
                    QByteArray::number((i + 3) % component_count) + ".c\n";
        }
        return text;
    }
};

inline void report(benchmark::State& state, const CellCircuit& circuit)
{
    state.counters["resident_MB"] = resident_megabytes();
    if (circuit.failed())
        state.SkipWithError("the canvas was not built whole");
}
