#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lexical rules of a circuit-file statement. A double quote switches
// between outside and inside quoted text and stays part of its token. With
// `escapes` (the MetaData statement, whose value the writer escapes) a
// backslash inside quotes keeps the next character with it, so an escaped
// quote neither ends the quoted text nor splits the token.
class CircuitFileTokenizer {
public:
    // True when the statement's keyword is MetaData, the one statement read
    // with escapes.
    static bool is_metadata_statement(std::string_view statement);

    // Index of the first `character` outside quotes; npos when there is none.
    static std::size_t find_unquoted(std::string_view text, char character, bool escapes);

    // Splits at blanks and tabs outside quotes; runs of separators make no
    // empty tokens. False when the statement ends inside quotes.
    static bool tokenize(std::string_view statement, bool escapes, std::vector<std::string>& tokens);

    // The text between the first double or single quote and the next
    // occurrence of that same character, anywhere in the statement. With
    // `escapes` an escaped character never closes it and the escapes are
    // undone in the value. False when no such closed field exists.
    static bool quoted_field(std::string_view statement, bool escapes, std::string& value);

    // Undoes the writer's escapes: \t, \n, \r, \", \\ and \x with two
    // hexadecimal digits. Any other backslash pair is kept as it stands.
    static std::string unescape(std::string_view text);
};
