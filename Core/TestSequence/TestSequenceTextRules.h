#pragma once

#include <string>
#include <string_view>

// The names and texts a test-sequence file can carry where its reader takes
// the lines apart, so that a sequence built in the editor reads back as it
// was saved. A circuit accepts names that these refuse (a net may be called
// "=>"); such a signal simply cannot go into a sequence. Each check throws
// Error with a sentence for the user that names the fault, quoting the text
// by its start when it is long (excerpt_for_message).

// A name on the header line: one token, which the reader does not take for
// its net or reversal marker ("%", "~"), for the separator of inputs and
// outputs, or, as the first input, for the "=" of an assignment line.
void check_column_name(const std::string& name);

// The port of an assignment line or the component of an options line
// (`what` names which): the reader tells those lines by a leading path of
// letters, digits, "_" and ".", not beginning with ".".
void check_line_path(const char* what, const std::string& path);

// A key and a value inside the parentheses of an options line, which the
// reader splits at "," and "=" after cutting the comment at "#", trims, and
// reads "key=" as the flag "key" set to "true": values are never empty.
void check_option_key(const std::string& key);
void check_option_value(const std::string& value);

// Levels and hexadecimal digits only, and at least one: what a vector line's
// cells hold.
bool is_cell_text(std::string_view text);
// The same with the pulls p and n besides (upper case for four bits, as U
// is): what an assignment's value holds, since a static port may be pulled
// up or down.
bool is_assignment_value_text(std::string_view text);
