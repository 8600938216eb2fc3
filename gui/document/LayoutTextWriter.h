#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile;
class Component;
class Dict;
class LaidOutCircuit;
class SharedInteriorLayouts;

// Writes a circuit's layout file text straight from the records in its
// objects' attributes. Every edit writes the layout twice into its undo
// snapshots, and building the JSON object tree first and formatting it after
// cost most of that time on a large circuit.
//
// The text is byte for byte the indented JSON document of the circuit's
// layout_to_json: keys in UTF-16 order, a key held in more than one of a
// Dict's maps written once with the value of the later kind, numbers and
// strings formatted and escaped as the document does.
class LayoutTextWriter {
public:
    // Parts without a node record are left out, as in layout_to_json; missing
    // port records of the others are created empty, as the record conversion
    // of a node does. The text goes to the file in pieces, so a
    // large layout is never held whole in memory.
    static void write(LaidOutCircuit& circuit, AtomicFile& file);

private:
    explicit LayoutTextWriter(AtomicFile& file) : _file(file) {}

    // The kinds in the order of dict_to_json: a later kind wins a shared key.
    // A node's "ports" array replaces any "ports" of its record.
    enum class Kind { Number, Truth, Text, Object, List, NodePorts };

    struct Member {
        std::string_view key;
        Kind kind;
        const void* value;
    };

    void _circuit_layout(LaidOutCircuit& circuit);
    void _node_record(Component& component, const Dict& node, SharedInteriorLayouts& interiors);
    void _dict(const Dict& dict, Component* ports_of = nullptr);
    void _array_item(const Dict& item, bool& first);
    void _value(const Member& member);

    void _open(char bracket);
    void _next_element(bool first);
    void _key(std::string_view key);
    void _close(char bracket);
    void _indent();

    void _number(double value);
    void _string(std::string_view text);
    // Text as the JSON object would hold it: invalid UTF-8 replaced.
    std::string_view _as_json_text(std::string_view text);

    AtomicFile& _file;
    // The text not yet handed to the file.
    std::string _text;
    int _depth = 0;
    // Members of the objects being written, innermost last.
    std::vector<Member> _members;
    // Non-ASCII texts as the JSON object holds them; a deque keeps the
    // views of keys valid while their object is written.
    std::deque<std::string> _converted;
};
