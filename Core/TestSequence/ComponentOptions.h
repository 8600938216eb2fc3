#pragma once

#include "CommentableObject.h"
#include "EntrySerial.h"

#include <map>
#include <string>

// One options line of a test sequence: a component's dotted path and the
// parameter overrides the verifier applies to it for the length of a run.
class ComponentOptions : public CommentableObject {
public:
    // Parses "name(key=value, flag, ...)"; a key without a value means "true".
    ComponentOptions(const std::string& line, const std::string& comment);

    const std::string& component_name() const { return _component_name; }
    void set_component_name(const std::string& name) { _component_name = name; }

    // The line of its file the options line was read from or written to; 0
    // for one made otherwise.
    int line_number() const { return _line_number; }
    void set_line_number(int line_number) { _line_number = line_number; }

    EntrySerial serial() const { return _serial; }

    const std::map<std::string, std::string>& options() const { return _options; }
    int option_count() const;
    // The i-th key or value in key order; empty for an index out of range.
    std::string option_name(int i) const;
    std::string option_value(int i) const;
    void set_option(const std::string& key, const std::string& value);
    void remove_option(const std::string& key);

private:
    void _parse_option(const std::string& piece);

    const EntrySerial _serial = next_entry_serial();

    std::string _component_name;
    int _line_number = 0;
    std::map<std::string, std::string> _options;
};
