#pragma once

#include "EntrySerial.h"
#include "PlaceLeft.h"
#include "Support/ReversibleSteps.h"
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
// A step finds its entry by the entry's serial, never by its name: several
// entries may share a name, and one given back must not stand for another.
// Edits of the sequence made in between (vectors added, cells typed, columns
// moved) do not lead it astray; an entry that is gone, or that the user has
// renamed since, it leaves alone. What a step took it keeps until it is given
// back, with the values it had when it was taken, and puts it back right
// after the entry it followed in its list (first when it was first), however
// many entries the user has added or moved around it since; where the user
// has taken that entry out, after the nearest one before it that still
// stands, first when none does (PlaceLeft), so that entries taken together
// come back in their order. Unless the user has made an entry of that name
// and kind since: that one stays, alone.
class SequenceChange {
public:
    SequenceChange();
    ~SequenceChange();
    SequenceChange(SequenceChange&&) noexcept;
    SequenceChange& operator=(SequenceChange&&) noexcept;

    // The lists of a sequence whose entries a change renames or takes out.
    // The outputs hold port columns and net columns alike.
    enum class List { inputs, outputs, port_assignments, component_options };

    // Steps added to the end, to be made by `apply`.
    void rename(List list, EntrySerial entry, const std::string& from, const std::string& to);
    void remove(List list, EntrySerial entry);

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
        EntrySerial entry;
        // The names before and after a rename; none for a removal.
        std::optional<std::pair<std::string, std::string>> renamed;
        // What a removal holds between taking and giving back, the place it
        // left, and a serial drawn then: entries made later are larger.
        std::optional<Taken> taken;
        PlaceLeft left{};
        EntrySerial taken_at = 0;
    };
    static void _make(TestSequence& sequence, Step& step);
    static void _give_back(TestSequence& sequence, Step& step);

    ReversibleSteps<Step> _steps;
};
