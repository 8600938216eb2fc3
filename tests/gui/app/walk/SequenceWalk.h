#pragma once

#include "AddedEntries.h"
#include "RandomDesign.h"
#include "WalkStep.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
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
// inside an instance of the sub-circuit (unlocked first where it comes from
// a file of its own); and between them entries added to the sequence in its
// editor and taken out there, traces added to the signal analyzer and taken
// out of it, and saves of the circuit.
//
// The signal analyzer shows a trace of every port and net from the start,
// saved with the circuit, which follow the circuit as the sequence does. The
// traces the user adds or takes out are no step of the history, as the
// entries the user adds or takes out are none (AddedEntries), but unsaved
// work of the circuit's file until a save.
//
// It keeps the history as the program should: the sequence, the traces, the
// circuit's outline and the version of each file at every point. An edit
// must change the sequence and the traces as following the circuit does
// (FollowingModel) and mark the files whose share of the circuit it changed,
// an edit the program makes no step of must change nothing, an undo must
// give back exactly the point before and a redo the point after, with the
// entries added since as AddedEntries says, and undo and redo are offered
// exactly where the history has somewhere to go. The files unsaved are those
// whose version differs from the one last saved, and the circuit's own while
// its traces differ from those last saved.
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
    // The files saved as the menus save them (the sub-circuit's own file
    // saved when leaving it, or kept then and saved with the circuit) read
    // back as the console and a new document read them, the traces with the
    // circuit; the program's own verification and the console's agree on
    // them; undone all the way back and saved again, the sequence is the one
    // loaded unless the user's entries stayed or the user took some out, and
    // the console verifies the pair as the program did at the start.
    std::optional<WalkFailure> finish(bool save_when_leaving);

private:
    struct Point {
        std::string sequence;
        AddedEntries::Record record;
        std::string traces;
        AddedEntries::Record trace_record;
        std::string circuit;
        // Each file's version, counted from the one loaded.
        std::map<std::string, int> versions;
    };
    struct Verdict {
        bool error = false;
        int mismatches = 0;
        std::string text;
        std::string describe() const;
    };

    std::optional<WalkStep> _draw_addition(std::mt19937& random) const;
    std::optional<WalkFailure> _step_in_history(bool forward, bool& taken);
    std::optional<WalkFailure> _edit(const WalkStep& step, bool& taken);
    std::optional<WalkFailure> _add(const WalkStep& step, bool& taken);
    std::optional<WalkFailure> _take_out(const WalkStep& step, bool& taken);
    std::optional<WalkFailure> _change_traces(const WalkStep& step, bool& taken);
    std::optional<WalkFailure> _save(const WalkStep& step, bool& taken);
    // The files are saved as they stand at the point where the history is.
    void _saved_now();
    // What an edit that made a step changed, against the point before it.
    std::optional<WalkFailure> _edit_stepped(const Point& before, const std::map<std::string, std::string>& files,
                                             const std::map<std::string, int>& versions);
    std::optional<WalkFailure> _compare_with_point(const std::string& what, const Point& point) const;
    std::optional<WalkFailure> _files_as_at(const Point& point) const;
    // The boxes that came during the action: none but those expected, in
    // their order, and all of those.
    std::optional<WalkFailure> _boxes_shown(const std::string& during);
    void _expect_box(const QString& title, const QString& button);
    std::optional<WalkFailure> _history_offered() const;
    std::optional<WalkFailure> _save_and_read_back(bool save_when_leaving);
    Verdict _program_verdict();
    Verdict _console_verdict() const;
    Point _now() const;
    std::map<std::string, int> _versions() const;
    bool _unsaved(const std::string& file) const { return _unsaved_at(_history[_at], file); }
    bool _unsaved_at(const Point& point, const std::string& file) const;
    // The document shows the level; leaving one whose file is unsaved is
    // answered with `answer`.
    bool _go_to(const std::string& level, const QString& answer);
    void _unlock(const WalkStep& step) const;
    void _new_branch();

    RandomDesign _design;
    std::unique_ptr<SequenceEditorFixture> _files;
    std::unique_ptr<DialogAnswerer> _boxes;
    QStringList _box_texts;
    std::deque<std::pair<QString, QString>> _expected_boxes;
    std::vector<Point> _history;
    std::size_t _at = 0;
    std::map<std::string, int> _first_versions;
    // The version of each file on disk, -1 for one of a branch undone and left.
    std::map<std::string, int> _saved;
    // The traces the circuit's file holds.
    std::string _saved_traces;
    int _clock = 0;
    AddedEntries _added;
    AddedEntries _added_traces;
    // What the last edit, undo or redo took out of the sequence, and the
    // entries standing that those followed.
    std::vector<SequenceEntry> _taken_last;
    std::vector<EntrySerial> _followed_last;
    std::string _loaded_sequence;
    // Names given up by renames, for renames back into them.
    std::vector<std::string> _given_up;
    bool _clipboard_filled = false;
    bool _clipboard_holds_sub_circuit = false;
};
