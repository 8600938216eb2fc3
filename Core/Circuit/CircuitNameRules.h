#pragma once

#include <string>

// The texts a circuit file can hold where the reader takes a bare token, and
// the instance names among them. The writer refuses everything else before it
// touches a file, and editors check a typed name here before they take it.

bool is_control_byte(char c);

// A bare token of a statement: the reader splits at blanks and tabs, a double
// quote starts quoted text, "#" starts a comment, and a line ends at a line
// feed. Throws Error naming `what` for a text that would not come back as one
// token, unchanged, and for an empty one.
void check_file_token(const char* what, const std::string& text);

// A bare token on a line that also holds a quoted field, which the reader
// finds at the first quote of either kind: no single quote either.
void check_token_before_quote(const char* what, const std::string& text);

// A sub-circuit's type as its declaration, "Circuit T {" or "Circuit T"
// with a quoted path, and its "Unit" lines hold it. Throws Error naming the
// fault.
void check_sub_circuit_type(const std::string& type);

// An instance name as a "Unit" line holds it. A part of the component-type
// table (`table_part`) is named by the text before its first "(", so it may
// hold none. Throws Error naming the fault.
void check_instance_name(const std::string& name, bool table_part);

// A port name as the builder's pattern [a-zA-Z0-9=<>\[\]_]+ takes it.
// Throws Error naming the fault.
void check_port_name(const std::string& name);

// A net name as a "Net" line holds it: a bare token without ".", which
// separates the names of a path. Throws Error naming the fault.
void check_net_name(const std::string& name);
