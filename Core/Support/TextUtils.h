#pragma once

#include "Error.h"

#include <string>
#include <string_view>
#include <vector>

// The whitespace every trimming caller uses: tab, line feed, vertical tab,
// form feed, carriage return and blank.
inline constexpr std::string_view whitespace_chars = "\t\n\v\f\r ";

void trim_right(std::string& text, std::string_view set = whitespace_chars);
void trim_left(std::string& text, std::string_view set = whitespace_chars);
void trim(std::string& text, std::string_view set = whitespace_chars);

// ASCII case conversion, as the C locale does it, whatever the user's locale.
char to_lower_char(char c);
void to_lower_in_place(std::string& text);
void to_upper_in_place(std::string& text);
std::string to_lower(std::string text);
std::string to_upper(std::string text);

bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);

// Removes every blank (character 32 only) in place and returns the result.
std::string remove_spaces(std::string& text);
void strip_cr(std::string& text);
void replace_first(std::string& text, std::string_view what, std::string_view with);

// Pieces between separators: empty pieces inside count, a trailing separator
// adds none, and the empty text gives none.
std::vector<std::string> split(std::string_view text, char separator);
std::vector<std::string> split_comma_list(std::string_view text);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// The text in double quotes with C escapes, as the circuit file stores it.
std::string quote_c_string(std::string_view text);

// Outside text (a file's name or contents) as a message quotes it: control
// characters (C0, DEL and C1) and bytes that are no part of valid UTF-8
// become "\x" and two hexadecimal digits, so that none of them acts on a
// terminal or goes missing in a text view. Everything else stays, backslashes
// included, so that a text escaped again reads as escaped once.
std::string visible_text(std::string_view text);
// The same for a whole message, whose own line breaks stay.
std::string visible_message(std::string_view text);
// A typed text or a name as a message quotes it where the message must
// still be read to its end: shown as visible_text, and when that is longer
// than `max_characters` characters, its start and an ellipsis in that room.
// The cut falls between the characters of the text, never inside one or inside
// the escape of a byte.
inline constexpr std::size_t excerpt_characters = 60;
std::string excerpt_for_message(std::string_view text, std::size_t max_characters = excerpt_characters);
// A file's path as a message quotes it: shown as visible_text, and when that
// is longer than `max_characters` characters, an ellipsis and its end in that
// room, so that the file's name and the folders nearest to it stay in sight.
// It is cut as excerpt_for_message cuts.
std::string path_for_message(std::string_view path, std::size_t max_characters = excerpt_characters);

// Cuts the text to at most `max_bytes` bytes, and further back to the start
// of a UTF-8 character that the cut would leave incomplete.
void cut_at_character(std::string& text, std::size_t max_bytes);
// The length of the bytes without a UTF-8 character that a cut at their end
// left incomplete.
std::size_t complete_utf8_length(std::string_view bytes);

// printf-style formatting into a text of any length, in the C locale; a
// formatting failure gives the empty text.
std::string format_string(const char* format, ...) TAVRION_PRINTF(1, 2);

// Splits "u17" into "u" and 17; without trailing digits the number is 1.
// Throws std::out_of_range ("stoi") when the digits exceed a signed 32-bit int.
void split_trailing_number(const std::string& text, std::string& base, int& number);

// Catalogue form of a type name: "SN74x273" is "74x273", "MC27C64" is "27C64".
std::string normalize_part_name(const std::string& type_name);

// Validators of level and hexadecimal texts; the time check is with the
// time reader.
bool contains_hex_digits(std::string_view text);
bool is_hluz_text(std::string_view text);
bool is_hluzx_text(std::string_view text);
bool is_hex_text(std::string_view text);

bool is_decimal_digit(char c);
bool is_hex_digit(char c);
