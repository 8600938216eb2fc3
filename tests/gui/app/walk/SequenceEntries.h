#pragma once

#include "CircuitObjects.h"

#include "TestSequence/EntrySerial.h"
#include "document/AnalyzerTraces.h"

#include <string>
#include <vector>

class BaseObject;
class Circuit;
class TestSequence;

// An entry of a test sequence that follows the circuit, with what it holds:
// a column with its cells, an assignment line with its value, an options
// line with its options; or a trace of the signal analyzer, which follows
// the circuit as the entries do. The serial tells an entry from its
// namesakes (a step gives back the entry it took, not another of that name).
struct SequenceEntry {
    enum class List { inputs, outputs, assignments, options, traces };
    List list;
    std::string name;
    bool net = false;
    std::string held;
    EntrySerial serial = 0;

    Named named() const;
    // "output %mid: HHL", "assignment c = H", "options g1(delay=7)",
    // "trace #mid".
    std::string text() const;
};

// The object of that kind at the path from the root, or null.
const BaseObject* named_object(const Circuit& root, Named kind, const std::string& path);

std::vector<SequenceEntry> sequence_entries(const TestSequence& sequence);
// The analyzer's traces, each with its serial.
std::vector<SequenceEntry> trace_entries(const std::vector<AnalyzerTraces::Trace>& traces);
std::string entries_text(const std::vector<SequenceEntry>& entries);

// Where the entries must go when one edit of the shown circuit changes it,
// worked out apart from the program: an entry whose name still names an
// object of its kind stays; one whose object the edit renamed (or moved, as
// a part renamed moves what it holds) takes the object's new path, where a
// sequence file can carry it; one whose object the edit removed goes, but
// for the last input column (a header needs one); and an entry that named
// nothing before the edit stays as it was. Objects are told apart by identity, not by id: the shown circuit and
// the levels above it keep theirs through an edit. The other instances of
// the shown circuit's type are rebuilt by the edit, so an entry inside one
// of them follows its counterpart in the shown instance.
class FollowingModel {
public:
    // Before the edit; `shown` is the circuit the edit is made in.
    FollowingModel(const TestSequence& sequence, const Circuit& root, const Circuit& shown);
    FollowingModel(std::vector<SequenceEntry> entries, const Circuit& root, const Circuit& shown);
    // After it: what the sequence must hold.
    std::vector<SequenceEntry> expected(const Circuit& root) const;

private:
    struct Before {
        // Null when the entry named nothing.
        const BaseObject* object = nullptr;
        std::string id;
        // The instance the entry is inside when it is not the shown one
        // ("u2."), and the shown one's path then ("u1.").
        std::string own_prefix;
        std::string shown_prefix;
    };

    bool _left_out(const Circuit& instance) const;

    std::vector<SequenceEntry> _entries;
    std::vector<Before> _before;
    const Circuit* _shown;
    std::string _shown_type;
    bool _shown_is_root;
};
