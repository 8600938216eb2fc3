#pragma once

#include "RandomDesign.h"
#include "WalkStep.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

class DialogAnswerer;
class SequenceEditorFixture;

// What a walk found wrong: which check failed (the same check failing again
// is the same finding, which a shorter walk may show), and the texts that
// show how.
struct WalkFailure {
    std::string check;
    std::string detail;
};

// The desktop program with a design open, walked through edits of the
// circuit that the test sequence follows and through their undo and redo,
// as a user makes them: renamed in place on the canvas, selected and deleted
// or cut, pasted, undone and redone with the menu's actions, at the top and
// inside an instance of the sub-circuit.
//
// The signal analyzer shows a trace of every port and net from the start,
// which follow the circuit as the sequence does.
//
// It keeps the history as the program should: the sequence's text, the
// traces and the circuit's outline at every point. An edit must change the
// sequence and the traces as following the circuit does (FollowingModel),
// an edit the program makes no step of must change nothing, an undo must
// give back exactly the point before and a redo the point after, and undo
// and redo are offered exactly where the history has somewhere to go.
class SequenceWalk {
public:
    explicit SequenceWalk(const RandomDesign& design);
    ~SequenceWalk();
    SequenceWalk(const SequenceWalk&) = delete;
    SequenceWalk& operator=(const SequenceWalk&) = delete;

    // The design as loaded: without entries that name nothing, the program
    // verifies it without a mismatch.
    std::optional<WalkFailure> start();
    // A step for the document as it is now.
    WalkStep draw(std::mt19937& random) const;
    // Takes the step and checks what it did; `taken` is false when it did
    // not apply (what it names is gone, the action is not offered).
    std::optional<WalkFailure> take(const WalkStep& step, bool& taken);
    // Both files saved as the menus save them read back, the traces with the
    // circuit; the program's own
    // verification and the console's agree on them; undone all the way back
    // and saved again, the sequence is the one loaded, and the console
    // verifies the pair as the program did at the start.
    std::optional<WalkFailure> finish();

private:
    struct Point {
        std::string sequence;
        std::string traces;
        std::string circuit;
    };
    struct Verdict {
        bool error = false;
        int mismatches = 0;
        std::string text;
        std::string describe() const;
    };

    std::optional<WalkFailure> _step_in_history(bool forward, bool& taken);
    std::optional<WalkFailure> _edit(const WalkStep& step, bool& taken);
    std::optional<WalkFailure> _compare_with_point(const std::string& what, const Point& point) const;
    std::optional<WalkFailure> _boxes_shown(const std::string& during);
    std::optional<WalkFailure> _history_offered() const;
    std::optional<WalkFailure> _save_and_read_back();
    Verdict _program_verdict();
    Verdict _console_verdict() const;
    Point _now() const;
    int _version() const;
    bool _go_to(const std::string& level) const;

    RandomDesign _design;
    std::unique_ptr<SequenceEditorFixture> _files;
    std::unique_ptr<DialogAnswerer> _boxes;
    QStringList _box_texts;
    std::vector<Point> _history;
    std::size_t _at = 0;
    int _first_version = 0;
    // Names given up by renames, for renames back into them.
    std::vector<std::string> _given_up;
    bool _clipboard_filled = false;
    bool _clipboard_holds_sub_circuit = false;
};
