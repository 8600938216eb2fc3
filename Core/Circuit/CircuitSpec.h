#pragma once

#include "MetaDataLine.h"
#include "NetLine.h"
#include "PinLine.h"
#include "PortLine.h"
#include "UnitLine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Files whose text is read from other files: keyed by the `file_identity` of
// the file a circuit names, the file that holds the text to read instead. The
// replacement is read as if it were the file it replaces, but for the paths it
// names itself, which are taken from its own folder.
using FileSubstitutes = std::map<std::string, std::string>;

// A circuit file read into a tree: one node per file circuit or Circuit
// declaration, with one record per statement. It is the whole hand-over from
// the reader to the circuit builder and is only read once constructed.
//
// Specs are neither copied nor moved: children point at their parent. The
// root owns the tree; freeing it frees every child.
class CircuitSpec {
public:
    // Reading a file, and building, copying and freeing a circuit, each take
    // a level of recursion per level of declarations or of imported files, so
    // a chain of them by the thousand would overflow the stack. A chain of
    // files deeper than these is refused as the reader is about to open the
    // file that passes the limit; inline declarations, which the reader
    // keeps without recursion, are refused as they are built. Real designs
    // stay far below.
    static constexpr int max_declaration_depth = 100;
    static constexpr int max_import_depth = 100;

    // Reads the file and everything it includes. Any problem throws Error and
    // no spec is made.
    explicit CircuitSpec(const std::string& path, const FileSubstitutes& substitutes = {});
    ~CircuitSpec();
    CircuitSpec(const CircuitSpec&) = delete;
    CircuitSpec& operator=(const CircuitSpec&) = delete;

    // The root's name is the path it was read from; a declaration's is the
    // name in its Circuit statement.
    const std::string& get_name() const { return _name; }
    void set_name(const std::string& name) { _name = name; }

    // The nearest file path from this spec up through its parents: the root's
    // path, or a file declaration's path as written in its statement
    // (relative to the directory of the file holding that statement).
    std::string get_file_path() const;
    // The file this spec's own text was read from when a substitute took the
    // place of the file it names; empty otherwise.
    const std::string& substitute_path() const { return _substitute_path; }
    // Where this spec's own text was read from: its file, as the reader found
    // it, or the substitute read in its place; empty for an inline
    // declaration.
    const std::string& read_path() const { return _read_path; }
    // An inline declaration: it lives in the file of its parent.
    bool is_nested() const { return _file_path.empty(); }
    const CircuitSpec* get_parent() const { return _parent; }
    // Throws the Error that names the spec when more than
    // max_declaration_depth declarations enclose it.
    void check_declaration_depth() const;

    const std::vector<UnitLine>& units() const { return _units; }
    const std::vector<NetLine>& nets() const { return _nets; }
    const std::vector<PortLine>& ports() const { return _ports; }
    const std::vector<PinLine>& pins() const { return _pins; }
    // One per Circuit statement, in statement order.
    const std::vector<std::unique_ptr<CircuitSpec>>& children() const { return _children; }
    const std::vector<MetaDataLine>& metadata() const { return _metadata; }
    // The ImportPath texts as written, in statement order, on the root only.
    const std::vector<std::string>& import_paths() const { return _import_paths; }
    // Free comment blocks, each line ending in a line feed.
    const std::vector<std::string>& comment_blocks() const { return _comment_blocks; }

private:
    friend class CircuitFileReader;

    CircuitSpec(const std::string& name, const std::string& file_path, CircuitSpec* parent);

    std::vector<UnitLine> _units;
    std::vector<NetLine> _nets;
    std::vector<PortLine> _ports;
    std::vector<PinLine> _pins;
    std::vector<std::unique_ptr<CircuitSpec>> _children;
    std::vector<MetaDataLine> _metadata;
    std::vector<std::string> _import_paths;
    std::vector<std::string> _comment_blocks;
    std::string _name;
    std::string _file_path;
    std::string _substitute_path;
    std::string _read_path;
    CircuitSpec* _parent = nullptr;
};
