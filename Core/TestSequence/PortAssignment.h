#pragma once

#include "CommentableObject.h"
#include "EntrySerial.h"

#include <string>

// One assignment line of a test sequence: a port's dotted path and the value
// the verifier drives onto it at time 0 (as written: levels or hex digits).
class PortAssignment : public CommentableObject {
public:
    // Parses "port = value".
    PortAssignment(const std::string& line, const std::string& comment);

    const std::string& port_name() const { return _port_name; }
    void set_port_name(const std::string& name) { _port_name = name; }
    const std::string& value() const { return _value; }
    void set_value(const std::string& value) { _value = value; }

    EntrySerial serial() const { return _serial; }

private:
    const EntrySerial _serial = next_entry_serial();
    std::string _port_name;
    std::string _value;
};
