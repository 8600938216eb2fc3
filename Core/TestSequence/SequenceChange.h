#pragma once

#include "TestSequence.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a test sequence went through to follow its circuit: signal columns,
// static port assignments and component options lines renamed after the
// objects they are bound to, or taken out with those objects. The change is
// kept with the circuit edit that caused it, so that undoing the edit gives
// back what it took and redoing it takes that again.
//
// A step finds its column, assignment or line by name, at its old place
// first, so that edits of the sequence made in between (vectors added,
// cells typed, columns moved) do not lead it astray; what it no longer finds
// it leaves alone. What a step took it keeps until it is given back, with the
// values it had when it was taken.
class SequenceChange {
public:
    SequenceChange();
    ~SequenceChange();
    SequenceChange(SequenceChange&&) noexcept;
    SequenceChange& operator=(SequenceChange&&) noexcept;

    // The lists of a sequence whose entries a change renames or takes out.
    // The outputs hold port columns and net columns, which may share a name
    // (the net at an output is often named after it): a step on an output
    // names which kind it is on, and its place counts among all outputs.
    enum class List { inputs, outputs, net_outputs, port_assignments, component_options };

    // Steps added to the end, to be made by `apply`. `place` is the entry's
    // index in its list when the step is made.
    void rename(List list, int place, const std::string& from, const std::string& to);
    void remove(List list, int place, const std::string& name);

    bool empty() const { return _steps.empty(); }
    // Makes the steps in order.
    void apply(TestSequence& sequence);
    // Gives them back, the last one first.
    void revert(TestSequence& sequence);
    // Adds what `later` did after this change was applied.
    void append(SequenceChange&& later);
    // After this change was reverted, `later` was applied: from then on,
    // applying this change gives `later` back first.
    void undo_first(SequenceChange&& later);

private:
    using Taken =
        std::variant<TestSequence::TakenColumn, std::unique_ptr<PortAssignment>, std::unique_ptr<ComponentOptions>>;
    struct Step {
        List list;
        int place;
        std::string name;
        // The new name of a rename; none for a removal.
        std::optional<std::string> renamed_to;
        // What a removal holds between taking and giving back.
        std::optional<Taken> taken;
        // A step recorded as given back: applying it gives back, and so on.
        bool reversed = false;
    };
    static void _make(TestSequence& sequence, Step& step);
    static void _give_back(TestSequence& sequence, Step& step);

    std::vector<Step> _steps;
};
