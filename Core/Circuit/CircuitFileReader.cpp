/*
 * Reads a circuit file, and the files it names, into a tree of CircuitSpec records, without
 * building any circuit. Each line loses its comment and is then dispatched on its first word,
 * either to a record of the circuit being filled or to a nested circuit or file. Two stacks carry
 * the state: `_blocks` holds the open circuits with their line count and pending comment, `_files`
 * the files being read. An Import goes on filling the current circuit, while a Circuit statement
 * opens a child. Errors are thrown and end the reading, so the stacks are not unwound for them.
 */
#include "CircuitFileReader.h"

#include "CircuitFileTokenizer.h"
#include "Error.h"
#include "Support/FileUtils.h"
#include "Support/TextUtils.h"

#include <fstream>
#include <string_view>
#include <unordered_map>

static bool is_regular_file(const std::string& path)
{
    // With an error code a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

CircuitFileReader::CircuitFileReader(CircuitSpec& root, const FileSubstitutes& substitutes)
    : _root(root), _substitutes(substitutes)
{
}

// The root's block must be on the stack first, since _import_file fills whatever block is on top.
void CircuitFileReader::read()
{
    _blocks.push_back(Block{&_root, 0, std::string(), 0});
    _import_file(_root._file_path, false);
}

// Reads one file into the innermost block. `included` is true for an Import, whose text belongs to
// the circuit around it, and false for the root or a Circuit statement, where the file is the
// circuit's own.
void CircuitFileReader::_import_file(const std::string& path, bool included)
{
    std::string resolved = _resolve_path(path);
    // A substitute stands where the file is named, and is what is read and
    // what messages and the paths it names itself start from.
    const auto substitute = _substitutes.empty() ? _substitutes.end() : _substitutes.find(file_identity(resolved));
    const bool substituted = substitute != _substitutes.end();
    if (substituted)
        resolved = substitute->second;
    std::error_code error;
    std::filesystem::path canonical_path;
    std::ifstream stream;
    if (is_regular_file(resolved)) {
        canonical_path = std::filesystem::canonical(resolved, error);
        if (!error)
            stream.open(resolved, std::ios::binary);
    }
    if (!stream.is_open())
        throw Error("Error: File not found: '%s'.", path_for_message(path).c_str());
    // Canonical paths recognise a file under another spelling or through a link. Only files still
    // open are compared, so reading the same file twice in a row is allowed.
    for (const OpenFile& file : _files)
        if (file.canonical_path == canonical_path)
            throw Error("Error in %s:%d: '%s' includes itself: it is already being read.", _file().c_str(), _line(),
                        path_for_message(path).c_str());

    // An index, not a reference: nested circuits make the stack grow, which can move its elements.
    const std::size_t block = _blocks.size() - 1;
    const int saved_line_number = _blocks[block].line_number;
    _blocks[block].line_number = 0;
    // An Import must not replace the path of the circuit's own file.
    if (!included) {
        _blocks[block].spec->_read_path = resolved;
        if (substituted)
            _blocks[block].spec->_substitute_path = resolved;
    }
    _files.push_back(OpenFile{substituted ? resolved : path, canonical_path, block, included});
    std::string line;
    while (std::getline(stream, line))
        _parse_line(line);
    // The loop ends in the same way at the end of the file and at a read error; this tells them
    // apart.
    if (stream.bad())
        throw Error("Error: Cannot read file '%s'.", path_for_message(path).c_str());
    // A circuit opened with '{' has to be closed in the same file.
    if (_blocks.size() - 1 != block)
        throw Error("Error in %s:%d: Circuit '%s' is not closed by '}' in this file.", path.c_str(),
                    _blocks.back().opened_at_line, _current().get_name().c_str());
    // Covers all nets the circuit has so far, so after an Import those of the including file are
    // compared too.
    _check_nets(*_blocks[block].spec);
    _files.pop_back();
    _blocks[block].line_number = saved_line_number;
}

// The path as given wins. Otherwise the bare file name is tried in each ImportPath directory, in
// the order they were read: "lib/adder" is looked for as "adder". If nothing matches, the path
// comes back unchanged and _import_file reports it.
std::string CircuitFileReader::_resolve_path(const std::string& path) const
{
    if (is_regular_file(path))
        return path;
    const std::string file_name = path.substr(path.rfind('/') + 1);
    for (const std::string& directory : _search_dirs) {
        const std::string candidate = directory + "/" + file_name;
        if (is_regular_file(candidate))
            return candidate;
    }
    return path;
}

void CircuitFileReader::_parse_line(std::string& line)
{
    strip_cr(line);
    ++_blocks.back().line_number;
    // Taken before the comment is cut off: a line holding only a comment is not blank, so comment
    // lines gather until a statement or a blank line. A line of spaces does not count as blank
    // either.
    const bool empty = line.empty();
    std::string comment;
    // Stored before the statement is parsed, so a comment at the end of a line reaches that line's
    // own record, after any comment lines above it.
    if (_split_line_comment(line, comment))
        _blocks.back().pending_comment += comment + "\n";
    if (!line.empty())
        _parse_statement(line);
    if (empty)
        _flush_comment();
}

// Cuts the comment off `line` in place. A bare "#" in a MetaData line still returns true, with an
// empty comment.
bool CircuitFileReader::_split_line_comment(std::string& line, std::string& comment) const
{
    if (!CircuitFileTokenizer::is_metadata_statement(line))
        return split_comment(line, comment);
    // The MetaData value may hold an escaped quote, which must not end the
    // quoted text and let a "#" in the value start a comment.
    const std::size_t hash = CircuitFileTokenizer::find_unquoted(line, '#', true);
    const bool found = hash != std::string::npos;
    comment.clear();
    if (found) {
        comment = line.substr(hash + 1);
        trim(comment);
        line.erase(hash);
    }
    trim(line);
    return found;
}

void CircuitFileReader::_parse_statement(const std::string& statement)
{
    std::vector<std::string> tokens;
    if (!CircuitFileTokenizer::tokenize(statement, CircuitFileTokenizer::is_metadata_statement(statement), tokens))
        throw Error("Error in %s:%d: Unterminated string.", _file().c_str(), _line());
    // The statement is trimmed and not empty, so it has a first token.
    const std::string& keyword = tokens.front();
    if (keyword == "Import")
        _parse_import(statement);
    else if (keyword == "ImportPath")
        _parse_import_path(statement);
    else if (keyword == "Unit")
        _add_record(_current()._units, tokens);
    else if (keyword == "Net")
        _add_record(_current()._nets, tokens);
    else if (keyword == "Port")
        _add_record(_current()._ports, tokens);
    else if (keyword == "Pin")
        _add_record(_current()._pins, tokens);
    else if (keyword == "MetaData")
        _parse_metadata(statement, tokens);
    else if (keyword == "Circuit")
        _parse_circuit(statement, tokens);
    else if (keyword == "}")
        _close_block(tokens);
    else
        throw Error("Error in %s:%d: Illegal keyword: '%s'.", _file().c_str(), _line(), keyword.c_str());
}

void CircuitFileReader::_parse_import(const std::string& statement)
{
    // The imported file uses the same block, so a comment left pending would end up on its first
    // record.
    _flush_comment();
    const std::string path = _relative_to_current_file(_path_field(statement));
    // Tested before counting up, so exactly `max_import_depth` Imports can be open at once.
    // Circuit statements do not add to this count.
    if (_open_imports == CircuitSpec::max_import_depth)
        throw Error("Error in %s:%d: '%s' is imported more than %d files deep.", _file().c_str(), _line(),
                    path_for_message(path).c_str(), CircuitSpec::max_import_depth);
    ++_open_imports;
    _import_file(path, true);
    --_open_imports;
}

void CircuitFileReader::_parse_import_path(const std::string& statement)
{
    _flush_comment();
    const std::string directory = _path_field(statement);
    // The root receives the directory as written, even from a nested circuit or an imported file;
    // the search uses it relative to the file that names it. It helps only files named after this
    // statement.
    _root._import_paths.push_back(directory);
    _search_dirs.push_back(_relative_to_current_file(directory));
}

void CircuitFileReader::_parse_metadata(const std::string& statement, const std::vector<std::string>& tokens)
{
    _flush_comment();
    std::string value;
    // The value is read with escaped quotes allowed, unlike the paths in _path_field.
    if (!CircuitFileTokenizer::quoted_field(statement, true, value))
        throw Error("Error in %s:%d: Syntax error in path specification statement.", _file().c_str(), _line());
    // A statement with a quoted field has a token after the keyword.
    MetaDataLine record(tokens[1], value, _line(), _file());
    record.set_comment_text(_take_pending_comment());
    _current()._metadata.push_back(std::move(record));
}

// With '{' the child's block stays open until its '}'. With a quoted path the whole file is read
// here and the block closed at once.
void CircuitFileReader::_parse_circuit(const std::string& statement, const std::vector<std::string>& tokens)
{
    _flush_comment();
    if (tokens.size() < 3)
        throw Error("Circuit syntax error in %s:%d.", _file().c_str(), _line());
    const std::string& name = tokens[1];
    switch (tokens[2].front()) {
    case '{':
        _open_nested(name, std::string());
        break;
    case '"': {
        const std::string text = _path_field(statement);
        const std::string path = _relative_to_current_file(text);
        // The child records the path relative to its parent's file, while the reading below uses
        // the one relative to the file at hand.
        _open_nested(name, _declared_file_path(text, path));
        _current().check_declaration_depth();
        _import_file(path, false);
        // The file cannot close this block itself, because _close_block refuses a '}' at the level
        // where a file began.
        _blocks.pop_back();
        break;
    }
    default:
        throw Error("Unrecognized field following Circuit keyword in %s:%d: '%s'", _file().c_str(), _line(),
                    tokens[2].c_str());
    }
}

void CircuitFileReader::_open_nested(const std::string& name, const std::string& file_path)
{
    CircuitSpec& parent = _current();
    parent._children.push_back(std::unique_ptr<CircuitSpec>(new CircuitSpec(name, file_path, &parent)));
    CircuitSpec& child = *parent._children.back();
    // The child goes on from the parent's line number, as its statements follow in the same file.
    // The second copy stays fixed, for the message about a circuit that is not closed.
    _blocks.push_back(Block{&child, _line(), std::string(), _line()});
}

void CircuitFileReader::_close_block(const std::vector<std::string>& tokens)
{
    // Before the block goes, so that a last comment stays with the circuit being closed.
    _flush_comment();
    if (tokens.size() > 1)
        throw Error("Unrecognized field following } keyword in %s:%d: '%s'", _file().c_str(), _line(),
                    tokens[1].c_str());
    // Keeps an imported file from closing a circuit that the file around it opened.
    if (_blocks.size() - 1 == _files.back().first_block)
        throw Error("Error in %s:%d: '}' without an open Circuit block in this file.", _file().c_str(), _line());
    _check_nets(_current());
    const int line_number = _line();
    _blocks.pop_back();
    _blocks.back().line_number = line_number;
}

// Shared by Unit, Net, Port and Pin: the record type parses the tokens, and the pending comment
// becomes the record's own.
template <class Record>
void CircuitFileReader::_add_record(std::vector<Record>& records, const std::vector<std::string>& tokens)
{
    Record record(tokens, _line(), _file());
    record.set_comment_text(_take_pending_comment());
    records.push_back(std::move(record));
}

std::string CircuitFileReader::_path_field(const std::string& statement) const
{
    std::string text;
    if (!CircuitFileTokenizer::quoted_field(statement, false, text))
        throw Error("Error in %s:%d: Syntax error in path specification statement.", _file().c_str(), _line());
    return text;
}

// In "lib/top" the text "gates/and" becomes "lib/gates/and"; a file named without a directory
// leaves the text unchanged.
std::string CircuitFileReader::_relative_to_current_file(const std::string& text) const
{
    // An absolute path stands as it is: the writer keeps a declaration's
    // absolute path when it lies outside the including file's folder.
    if (starts_with(text, "/"))
        return text;
    const std::string& file = _file();
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return text;
    return file.substr(0, slash) + "/" + text;
}

std::string CircuitFileReader::_declared_file_path(const std::string& text, const std::string& path) const
{
    // A declaration's file path is relative to the directory of the file of
    // the spec that receives it. A statement read through an Import from
    // another directory is rebased onto that file, or else the declaration
    // would name a file that is not there once the circuit is built or saved.
    auto home = _files.rbegin();
    // Finds the file that belongs to the circuit itself, past the Imports. The search ends at the
    // latest at the root file, which is not marked as included.
    while (home->included)
        ++home;
    if (home == _files.rbegin())
        return text;
    const std::size_t slash = home->path.rfind('/');
    if (slash == std::string::npos)
        return path;
    const std::string directory = home->path.substr(0, slash + 1);
    // If "proj/top" imports "proj/lib/defs" and that declares "and", the path "proj/lib/and"
    // becomes "lib/and". A path outside the directory is kept whole.
    return starts_with(path, directory) ? path.substr(directory.size()) : path;
}

void CircuitFileReader::_check_nets(const CircuitSpec& spec)
{
    // The answer is the pair (earlier net, later net) that comes first in
    // statement order. Mapping each port to the first net that lists it finds
    // that pair in one pass instead of comparing every pair of nets.
    const std::vector<NetLine>& nets = spec._nets;
    // The keys are views into the port names of `spec`, which must not change while the map is in
    // use.
    std::unordered_map<std::string_view, std::size_t> first_net_of_port;
    // The number of nets stands for "no pair found", since no index reaches it.
    std::size_t earlier = nets.size();
    std::size_t later = nets.size();
    for (std::size_t j = 0; j < nets.size(); ++j) {
        for (const std::string& port : nets[j].ports) {
            const auto [entry, inserted] = first_net_of_port.emplace(port, j);
            // With nets 0 {a, b}, 1 {c}, 2 {b} and 3 {a, c}, port b gives the pair 0, 2. Port a
            // then gives 0, 3, which is later, and c gives 1, 3, whose first net is later, so 0, 2
            // stays.
            if (!inserted && (entry->second < earlier || (entry->second == earlier && j < later))) {
                earlier = entry->second;
                later = j;
            }
        }
    }
    if (earlier == nets.size())
        return;
    const NetLine& first = nets[earlier];
    const NetLine& second = nets[later];
    throw Error("Error in line %s:%d: net '%s' and net '%s' shares the pin '%s'.", first.file_path.c_str(),
                first.line_number, first.name.c_str(), second.name.c_str(), first.find_shared_port(second).c_str());
}

void CircuitFileReader::_flush_comment()
{
    std::string& pending = _blocks.back().pending_comment;
    // Text of whitespace alone is not stored, and it is not cleared either.
    if (pending.find_first_not_of(whitespace_chars) != std::string::npos) {
        _current()._comment_blocks.push_back(pending);
        pending.clear();
    }
}

std::string CircuitFileReader::_take_pending_comment()
{
    std::string comment;
    // The swap empties the pending text, so that the next record does not get the same comment.
    comment.swap(_blocks.back().pending_comment);
    return comment;
}
