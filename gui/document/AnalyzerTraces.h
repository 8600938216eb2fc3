#pragma once

#include "TestSequence/EntrySerial.h"

#include <string>
#include <vector>

// The signal analyzer's traces as the document keeps them following the
// circuit, through edits, undo and redo, and saves them with it. A trace
// names one port or net by its path from the root, whatever circuit is
// shown, and is told from every other one (the same signal may have several
// traces) by its serial, drawn from the sequence entries' count: a trace
// made since the last edit has a serial no older entry has.
class AnalyzerTraces {
public:
    struct Trace {
        bool net = false;
        std::string path;
        EntrySerial serial = 0;

        // As the circuit file stores it: a port's path, or "#" and a net's.
        std::string stored_name() const
        {
            std::string name = net ? "#" : "";
            name += path;
            return name;
        }
    };

    // In display order.
    virtual std::vector<Trace> traces() const = 0;
    // The trace of that serial, when there is one, names the path from now on.
    virtual void rename_trace(EntrySerial serial, const std::string& path) = 0;
    // Takes the trace of that serial out and gives its place among the
    // traces; -1 when there is none.
    virtual int take_trace(EntrySerial serial) = 0;
    // Puts a trace in at that place, or last when fewer are left.
    virtual void put_trace(int place, const Trace& trace) = 0;

protected:
    ~AnalyzerTraces() = default;
};
