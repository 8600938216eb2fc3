#pragma once

#include <string>
#include <vector>

class LaidOutCircuit;

// The circuits of one sub-circuit file that a hierarchy holds, found by the
// file's real identity ("cell.ctc" and "./lib/../cell.ctc" are one file), and
// the places they stand at: the type names from the root down to each
// ("CellA", "A/Cell" for Cell declared inside A).
//
// An edit keeps together the circuits of one place only: it propagates to
// the declaration and the instances of its own type above it, never to
// another type made from the same file. A file held at two places (imported
// under two type names, or by two files of the hierarchy) would be changed
// in one of them and saved from either, and the files on disk would not
// open together: such a file is edited on its own.
class ImportedFile {
public:
    ImportedFile(const LaidOutCircuit& root, const std::string& path);

    // In the order the hierarchy is walked, each once.
    const std::vector<std::string>& places() const { return _places; }
    bool held_apart() const { return _places.size() > 1; }
    // One circuit of it differs from what the file holds.
    bool unsaved() const { return _unsaved; }
    // Why an edit of the file is refused when it is held apart.
    std::string refusal() const;

private:
    std::string _name;
    std::vector<std::string> _places;
    bool _unsaved = false;
};
