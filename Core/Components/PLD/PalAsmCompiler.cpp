#include "PalAsmCompiler.h"

#include "Error.h"
#include "TextUtils.h"

// Letters are those of the C locale whatever locale the program runs in, so a
// program text means the same on every machine.
static bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether c may extend the identifier read so far: a name starts with a letter,
// optionally after one "/", and continues with letters and digits.
static bool is_identifier_char(const std::string& so_far, char c)
{
    if (so_far.empty())
        return c == '/' || is_letter(c);
    if (so_far == "/")
        return is_letter(c);
    return is_letter(c) || is_decimal_digit(c);
}

PalAsmCompiler::PalAsmCompiler(ATF22V10C* device_) : device(device_) {}

void PalAsmCompiler::tokenize(const std::string& text, PldTokens& tokens)
{
    state = DeviceLine;
    line = 1;
    first_pin_line = 0;
    pending.clear();
    for (std::string piece : split(text, '\n')) {
        std::size_t comment = piece.find(';');
        if (comment != std::string::npos)
            piece.erase(comment);
        trim(piece);
        if (!piece.empty())
            feed_line(piece, tokens);
        ++line;
    }
    finish_equation(tokens);
}

void PalAsmCompiler::feed_line(const std::string& text, PldTokens& tokens)
{
    switch (state) {
    case DeviceLine:
        tokens.device = text;
        state = SignatureLine;
        break;
    case SignatureLine:
        tokens.signature = text;
        state = FirstPinLine;
        break;
    case FirstPinLine:
        tokens.pin_line_1 = parse_pin_line(text);
        first_pin_line = line;
        state = SecondPinLine;
        break;
    case SecondPinLine:
        tokens.pin_line_2 = parse_pin_line(text);
        check_pins(tokens);
        state = EquationLines;
        break;
    case EquationLines:
        state = equation_line(text, tokens);
        break;
    case DescriptionLines:
        tokens.description += text;
        break;
    }
}

std::vector<std::string> PalAsmCompiler::parse_pin_line(const std::string& text) const
{
    std::vector<std::string> names;
    for (std::string piece : split(text, ' ')) {
        trim(piece);
        if (piece.empty())
            continue;
        if (piece.size() == 1)
            throw ErrorWithPos(line, 0,
                               "Syntax error on line %d: Pin name '%s' too short. Must be at least "
                               "two characters.",
                               line, piece.c_str());
        names.push_back(piece);
    }
    return names;
}

void PalAsmCompiler::check_pins(const PldTokens& tokens) const
{
    std::set<std::string> seen;
    int number = 0;
    for (const std::string& name : tokens.pin_line_1)
        check_pin(name, ++number, first_pin_line, seen);
    for (const std::string& name : tokens.pin_line_2)
        check_pin(name, ++number, line, seen);
}

void PalAsmCompiler::check_pin(const std::string& name, int number, int pin_line,
                               std::set<std::string>& seen) const
{
    std::string lower = to_lower(name);
    if (lower == "nc")
        return;
    if ((number == 24) != (lower == "vcc"))
        throw ErrorWithPos(pin_line, 0, "Error on line %d: 'VCC' is a reserved name for pin 24.",
                           pin_line);
    if ((number == 12) != (lower == "gnd"))
        throw ErrorWithPos(pin_line, 0, "Error on line %d: 'GND' is a reserved name for pin 12.",
                           pin_line);
    if ((lower == "clk" || lower == "clock") && number != 1)
        throw ErrorWithPos(pin_line, 0, "Error on line %d: The clock must be on pin 1.", pin_line);
    if (!seen.insert(name).second)
        throw ErrorWithPos(pin_line, 0, "Error on line %d: Duplicate pin: '%s'.", pin_line,
                           name.c_str());
}

PalAsmCompiler::LineState PalAsmCompiler::equation_line(std::string text, PldTokens& tokens)
{
    std::erase_if(text, [](char c) { return whitespace_chars.find(c) != std::string_view::npos; });
    if (text == "DESCRIPTION") {
        finish_equation(tokens);
        return DescriptionLines;
    }
    bool starts_equation = text.find('=') != std::string::npos;
    if (starts_equation)
        finish_equation(tokens);
    if (starts_equation || !pending.empty())
        pending.push_back({text, line});
    return EquationLines;
}

void PalAsmCompiler::finish_equation(PldTokens& tokens)
{
    if (pending.empty())
        return;
    PldEquation record;
    record.line = pending.front().line;
    int end_line = pending.back().line;
    std::string identifier;
    lex_expression(parse_equation_head(pending.front().text, record), record.line, record,
                   identifier);
    for (std::size_t i = 1; i < pending.size(); ++i)
        lex_expression(pending[i].text, pending[i].line, record, identifier);
    if (identifier.empty())
        throw ErrorWithPos(end_line, 0,
                           "Syntax error on line %d: An equation cannot end with an operator.",
                           end_line);
    record.tokens.push_back({identifier, end_line});
    tokens.equations.push_back(std::move(record));
    pending.clear();
}

std::string PalAsmCompiler::parse_equation_head(const std::string& text, PldEquation& record) const
{
    const int at = record.line;
    std::size_t equals = text.find('=');
    if (equals < 2)
        throw ErrorWithPos(
            at, 0, "Syntax error on line %d: identifiers required to be at least two characters long.",
            at);
    bool in_suffix = false;
    for (std::size_t i = 0; i < equals; ++i) {
        char c = text[i];
        if (c == '.') {
            in_suffix = true;
            continue;
        }
        bool accepted = in_suffix ? is_letter(c) : is_identifier_char(record.name, c);
        if (!accepted)
            throw ErrorWithPos(at, 0,
                               "Syntax error on line %d: Illegal or misplaced character on line: '%c'",
                               at, c);
        (in_suffix ? record.suffix : record.name) += c;
    }
    std::string expression = text.substr(equals + 1);
    if (expression.empty())
        throw ErrorWithPos(at, 0,
                           "Syntax error on line %d: empty expression on the right hand side.", at);
    return expression;
}

void PalAsmCompiler::lex_expression(const std::string& piece, int piece_line, PldEquation& record,
                                    std::string& identifier) const
{
    for (char c : piece) {
        if (c == '*' || c == '+') {
            if (identifier.size() < 2)
                throw ErrorWithPos(record.line, 0, "Syntax error on line %d: Identifier '%s' to short",
                                   record.line, identifier.c_str());
            record.tokens.push_back({identifier, piece_line});
            record.tokens.push_back({std::string(1, c), piece_line});
            identifier.clear();
            continue;
        }
        if (!is_identifier_char(identifier, c))
            throw ErrorWithPos(record.line, 0,
                               "Syntax error on line %d: Illegal or misplaced character: '%c'",
                               record.line, c);
        identifier += c;
    }
}
