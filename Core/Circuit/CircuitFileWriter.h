#pragma once

#include <string>

class Circuit;
class Component;

// Writes a live circuit as a .ctc file that the circuit reader turns back
// into a circuit of the same structure: metadata, comment blocks, import
// paths, the declarations its instances use (inline blocks or references to
// their own files; every one it holds, for an undo snapshot), pins, ports,
// units and nets, in that order, one level of indentation (three blanks) per
// nested block.
//
// The whole text is composed before the file is touched, and every name, key
// and path is checked on the way: one that the reader would split, cut at a
// comment or read as something else fails the save instead of writing a file
// that reads back differently.
class CircuitFileWriter {
public:
    // A file the user saves holds the declarations its instances use. An
    // undo snapshot holds all the circuit keeps: one of a sub-circuit from a
    // file of its own stands for that file, with its unsaved changes, also
    // where the edits left no instance of it.
    enum class Declarations { used, all };

    explicit CircuitFileWriter(Circuit* circuit, Declarations declarations = Declarations::used);
    virtual ~CircuitFileWriter() = default;
    CircuitFileWriter(const CircuitFileWriter&) = delete;
    CircuitFileWriter& operator=(const CircuitFileWriter&) = delete;

    // Replaces the file whole, or leaves it as it was and throws Error
    // "Cannot save file '<path>': <reason>". With the header the file starts
    // with a comment block stating when it was written.
    void write(const std::string& path, bool with_header);

    // What `write` puts in the file; throws Error naming what cannot be written.
    std::string text(bool with_header);

private:
    void _write_body();
    void _write_metadata();
    void _write_comment_blocks();
    void _write_import_paths();
    void _write_declarations();
    void _write_pins_and_ports();
    void _write_units();
    void _write_nets();

    std::string _unit_text(const Component* part) const;
    void _line(const std::string& statement);
    void _comment_lines(const std::string& comment);

    Circuit* _circuit;
    Declarations _declarations;
    std::string _text;
    int _indent = 0;
};
