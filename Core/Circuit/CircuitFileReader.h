#pragma once

#include "CircuitSpec.h"
#include "Support/FileParser.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Reads a circuit file, and every file it includes or declares, into a spec
// tree. Statements go to the innermost open declaration; a comment waits in
// that declaration until a statement takes it or an empty line closes it
// into a free comment block.
class CircuitFileReader : public FileParser {
public:
    explicit CircuitFileReader(CircuitSpec& root, const FileSubstitutes& substitutes = {});

    // Reads the root's file. Throws Error at the first problem.
    void read();

private:
    // A spec receiving statements: the root or an open declaration. Line
    // counting runs on through inline blocks; a file read into the spec
    // counts from 1 and the count is restored afterwards.
    struct Block {
        CircuitSpec* spec;
        int line_number;
        std::string pending_comment;
        int opened_at_line;
    };

    // A file being read, kept so that a file including itself is caught and
    // blocks are closed in the file that opened them.
    struct OpenFile {
        std::string path;
        std::filesystem::path canonical_path;
        std::size_t first_block;
        // Read by an Import statement into the spec of another file.
        bool included;
    };

    void _import_file(const std::string& path, bool included);
    std::string _resolve_path(const std::string& path) const;
    void _parse_line(std::string& line);
    bool _split_line_comment(std::string& line, std::string& comment) const;
    void _parse_statement(const std::string& statement);
    void _parse_import(const std::string& statement);
    void _parse_import_path(const std::string& statement);
    void _parse_metadata(const std::string& statement, const std::vector<std::string>& tokens);
    void _parse_circuit(const std::string& statement, const std::vector<std::string>& tokens);
    void _open_nested(const std::string& name, const std::string& file_path);
    void _close_block(const std::vector<std::string>& tokens);
    template <class Record>
    void _add_record(std::vector<Record>& records, const std::vector<std::string>& tokens);
    std::string _path_field(const std::string& statement) const;
    std::string _relative_to_current_file(const std::string& text) const;
    std::string _declared_file_path(const std::string& text, const std::string& path) const;
    static void _check_nets(const CircuitSpec& spec);
    void _flush_comment();
    std::string _take_pending_comment();

    CircuitSpec& _current() const { return *_blocks.back().spec; }
    const std::string& _file() const { return _files.back().path; }
    int _line() const { return _blocks.back().line_number; }

    CircuitSpec& _root;
    const FileSubstitutes& _substitutes;
    std::vector<Block> _blocks;
    std::vector<OpenFile> _files;
    // The ImportPath directories, each joined to the directory of the file
    // that named it.
    std::vector<std::string> _search_dirs;
    // The files open through Import statements, each inside the one before.
    int _open_imports = 0;
};
