/*
 * Compiles a logic program in two passes: tokenize turns the text into a PldTokens record, then
 * build creates pins, cells and expression trees in the device from that record. Tokenizing is a
 * state machine fed line by line; it gathers an equation's lines in pending until the next
 * equation, the description or the end of the text closes it. Building creates the pins first,
 * because equations look their signals up in the device, and binds feedback terms last, because a
 * cell may be read before its own equation is met.
 */
#include "PalAsmCompiler.h"

#include "ATF22V10C.h"
#include "CombinatorialOLMC.h"
#include "CompositeExpr.h"
#include "ConstantExpr.h"
#include "Error.h"
#include "InputPort.h"
#include "OLMCFeedback.h"
#include "PinNameForms.h"
#include "PldOutputPin.h"
#include "RegisterOLMC.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <memory>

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

void PalAsmCompiler::compile(const std::string& text)
{
    PldTokens tokens;
    // This pass never touches the device, so an error thrown here leaves the device as the caller
    // prepared it.
    tokenize(text, tokens);
    build(tokens);
}

void PalAsmCompiler::tokenize(const std::string& text, PldTokens& tokens)
{
    // Everything is reset, pending included, because an earlier text may have failed in the middle
    // of an equation.
    state = DeviceLine;
    line = 1;
    first_pin_line = 0;
    pending.clear();
    for (std::string piece : split(text, '\n')) {
        // The comment goes before the emptiness test, so a line holding nothing else does not
        // advance the state. Description lines lose their ";" part too.
        std::size_t comment = piece.find(';');
        if (comment != std::string::npos)
            piece.erase(comment);
        trim(piece);
        if (!piece.empty())
            feed_line(piece, tokens);
        // Skipped lines count as well, which keeps the numbers in errors equal to those of the
        // text.
        ++line;
    }
    // The last equation has no successor to close it when the program ends without a description.
    // After a description nothing is pending and the call does nothing.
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
        // The check waits for the second line, since pin numbers and duplicate names run across
        // both.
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
        // Empty pieces between blanks must not become names, because a name's position is its pin
        // number.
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
    // The count runs on: after twelve names on the first line, the second starts at pin 13.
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
    // NC leaves before the position and duplicate checks, so it may be repeated and may even stand
    // at pins 12 and 24.
    if (lower == "nc")
        return;
    // Comparing the two conditions catches both mistakes: pin 24 under another name, and VCC on
    // another pin. The GND test works the same way.
    if ((number == 24) != (lower == "vcc"))
        throw ErrorWithPos(pin_line, 0, "Error on line %d: 'VCC' is a reserved name for pin 24.",
                           pin_line);
    if ((number == 12) != (lower == "gnd"))
        throw ErrorWithPos(pin_line, 0, "Error on line %d: 'GND' is a reserved name for pin 12.",
                           pin_line);
    if ((lower == "clk" || lower == "clock") && number != 1)
        throw ErrorWithPos(pin_line, 0, "Error on line %d: The clock must be on pin 1.", pin_line);
    // Unlike the reserved words, ordinary names are compared with their case, so "O1" and "o1" are
    // two pins.
    if (!seen.insert(name).second)
        throw ErrorWithPos(pin_line, 0, "Error on line %d: Duplicate pin: '%s'.", pin_line,
                           name.c_str());
}

bool PalAsmCompiler::is_description_line(std::string_view line)
{
    line = line.substr(0, line.find(';'));
    constexpr std::string_view keyword = "DESCRIPTION";
    std::size_t matched = 0;
    for (const char c : line) {
        if (whitespace_chars.find(c) != std::string_view::npos)
            continue;
        // The length test must come first, as keyword[11] would lie past the end. "DESC RIPTION"
        // matches, while "DESCRIPTIONS" fails at its last letter.
        if (matched == keyword.size() || c != keyword[matched])
            return false;
        ++matched;
    }
    return matched == keyword.size();
}

PalAsmCompiler::LineState PalAsmCompiler::equation_line(std::string text, PldTokens& tokens)
{
    if (is_description_line(text)) {
        finish_equation(tokens);
        return DescriptionLines;
    }
    std::erase_if(text, [](char c) { return whitespace_chars.find(c) != std::string_view::npos; });
    bool starts_equation = text.find('=') != std::string::npos;
    // The previous equation is closed before this line joins pending; otherwise both would be
    // lexed as one.
    if (starts_equation)
        finish_equation(tokens);
    // A line without "=" continues the open equation. Before the first equation nothing is open
    // and such a line is ignored.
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
    // The identifier outlives a single line: for "O1 = A1" followed by "+ B1", A1 is completed
    // only by the "+" and its token carries the second line's number.
    std::string identifier;
    lex_expression(parse_equation_head(pending.front().text, record), record.line, record,
                   identifier);
    for (std::size_t i = 1; i < pending.size(); ++i)
        lex_expression(pending[i].text, pending[i].line, record, identifier);
    if (identifier.empty())
        throw ErrorWithPos(end_line, 0,
                           "Syntax error on line %d: An equation cannot end with an operator.",
                           end_line);
    // No operator follows the last identifier to push it. The tokens now alternate identifier,
    // operator, identifier and are never empty, which build_expression relies on.
    record.tokens.push_back({identifier, end_line});
    tokens.equations.push_back(std::move(record));
    pending.clear();
}

std::string PalAsmCompiler::parse_equation_head(const std::string& text, PldEquation& record) const
{
    const int at = record.line;
    std::size_t equals = text.find('=');
    // The first pending line contains "=", so equals is a real position and not npos.
    if (equals < 2)
        throw ErrorWithPos(
            at, 0, "Syntax error on line %d: identifiers required to be at least two characters long.",
            at);
    // "/O1.E=A1" gives the name "/O1" and the suffix "E"; the dot is stored in neither.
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
    // Only the first "=" splits the line. Another one stays in the expression, where
    // lex_expression refuses it as an illegal character.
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
            // An operator needs a finished identifier before it, so a leading operator, "A1**B1"
            // and a lone "/" all fail here.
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

void PalAsmCompiler::build(const PldTokens& tokens)
{
    device->pld_program.device = tokens.device;
    device->pld_program.name = device->get_name();
    device->pld_program.description = tokens.description;

    int number = 0;
    for (const std::string& name : tokens.pin_line_1)
        create_pin(name, false, ++number);
    for (const std::string& name : tokens.pin_line_2) {
        ++number;
        // Of the second line's pins only number 13 is an input; those of the first line all are.
        create_pin(name, number != 13, number);
    }

    for (const PldEquation& equation : tokens.equations) {
        LogicExpression* expr = build_expression(equation.tokens);
        // AR and SP go to the device as a whole and have no cell, so they must branch off before
        // the lookup by output name.
        if (equation.name == "AR") {
            device->set_ar_expression(equation, expr);
            continue;
        }
        if (equation.name == "SP") {
            device->set_sp_expression(equation, expr);
            continue;
        }
        // An output's first equation creates its cell, and that equation's suffix decides the
        // kind. A later one, such as O1.E after O1.T, finds the cell in place.
        if (!device->has_olmc(equation.name))
            create_olmc(equation);
        OLMC* cell = device->find_olmc(equation.name);
        // The slash must agree with the pin's declaration: for a pin declared "/O1", "/O1.E" is
        // accepted and "O1.E" refused.
        if (equation.suffix == "E" &&
            starts_with(equation.name, "/") != starts_with(cell->pin_name(), "_"))
            throw ErrorWithPos(equation.line, 0,
                               "Error on line %d: 'inverted' tristate expressions for output '%s' are "
                               "not allowed.",
                               equation.line, equation.name.c_str());
        attach_expression(equation, expr, cell);
    }

    device->share_ar_sp();
    // Feedback names can be bound only now that every equation has created its cell, and the check
    // for unresolved terms must come after the binding.
    device->resolve_expressions();
    device->check_logic();
}

void PalAsmCompiler::create_pin(const std::string& name, bool output, int number)
{
    std::string lower = to_lower(name);
    // These names use up a pin number in the caller's count but get no port.
    if (lower == "vcc" || lower == "gnd" || lower == "nc")
        return;
    std::string pin_name = normalize_pin_name(name);
    // A later declaration of the same name wins; the earlier pin stays owned
    // by the device until its logic is cleared.
    if (Port* earlier = device->find_port(pin_name))
        device->remove_port(earlier);
    std::unique_ptr<Pin> pin;
    if (output)
        pin = std::make_unique<PldOutputPin>(pin_name, starts_with(name, "/"), number);
    else
        pin = std::make_unique<Pin>(PortDirection::Input, pin_name);
    // The pointer is released only after the device has taken the pin, so an exception from
    // add_port still frees it.
    device->add_port(pin.get());
    pin.release();
}

void PalAsmCompiler::create_olmc(const PldEquation& equation)
{
    const char* name = equation.name.c_str();
    ATF22V10C::SignalPin found = device->find_signal_pin(equation.name);
    if (!found.pin)
        throw ErrorWithPos(equation.line, 0,
                           "Error on line %d: Cannot find port '%s'. There is a equation that refers "
                           "to it. Check that it exits.",
                           equation.line, name);
    auto* output = dynamic_cast<PldOutputPin*>(found.pin);
    // Pins created as inputs, pin 13 among them, are plain Pin objects and cannot carry a cell.
    if (found.pin->get_direction() == PortDirection::Input || !output)
        throw ErrorWithPos(equation.line, 0, "Error on line %d: Pin '%s' cannot be used as an output.",
                           equation.line, name);
    const std::string& suffix = equation.suffix;
    if (suffix.empty() || suffix == "T") {
        auto cell = std::make_unique<CombinatorialOLMC>(device, output, found.negated, suffix == "T");
        device->add_combinatorial_olmc(cell.get());
        cell.release();
    } else if (suffix == "R") {
        auto cell = std::make_unique<RegisterOLMC>(device, output, found.negated);
        device->add_registered_olmc(cell.get());
        cell.release();
    } else if (suffix == "E") {
        // This function runs only while the output has no cell, so an enable equation arriving
        // here comes before its signal equation.
        throw ErrorWithPos(equation.line, 0,
                           "Error on line %d: Tristate expression precedes signal expression for "
                           "output '%s'",
                           equation.line, name);
    } else {
        throw ErrorWithPos(equation.line, 0, "Error on line %d: Unknown suffix '%s' for signal '%s'",
                           equation.line, suffix.c_str(), name);
    }
}

void PalAsmCompiler::attach_expression(const PldEquation& equation, LogicExpression* expr, OLMC* cell)
{
    const std::string& suffix = equation.suffix;
    const std::string pin_name = cell->pin_name();
    if (suffix.empty() || suffix == "R" || suffix == "T") {
        int terms = expr->product_term_count();
        // Capacity depends on the pin: pin 14 takes 8 terms and pin 18 takes 16, so a ninth term
        // is refused on pin 14 but fits on pin 18.
        int capacity = cell->capacity();
        if (terms > capacity)
            throw ErrorWithPos(equation.line, 0,
                               "Error on line %d: too many product terms (%d) for pin '%s' (pin %d on "
                               "device). Maximum capacity for this pin is %d.",
                               equation.line, terms, pin_name.c_str(), cell->pin_number(), capacity);
        cell->signal_expression = expr;
    } else if (suffix == "E") {
        // Only a cell kind that reports tristate control may receive an enable expression.
        if (!cell->has_tristate_control())
            throw ErrorWithPos(equation.line, 0,
                               "Error on line %d: signal '%s' does not have a tristate configuration, "
                               "i.e. lacks a .T or .R suffix.",
                               equation.line, pin_name.c_str());
        if (expr->product_term_count() > 1)
            throw ErrorWithPos(equation.line, 0,
                               "Error on line %d: tristate expression for pin '%s' has too many terms. "
                               "Only one is allowed.",
                               equation.line, pin_name.c_str());
        cell->tristate_expression = expr;
    } else {
        throw ErrorWithPos(equation.line, 0, "Error on line %d: Unknown suffix '%s' for signal '%s'",
                           equation.line, suffix.c_str(), pin_name.c_str());
    }
}

template <typename Node, typename... Arguments>
Node* PalAsmCompiler::_new_node(Arguments&&... arguments)
{
    // The unique_ptr frees the node if own_expression throws; afterwards callers hold a borrowed
    // pointer.
    auto node = std::make_unique<Node>(std::forward<Arguments>(arguments)...);
    device->own_expression(node.get());
    return node.release();
}

LogicExpression* PalAsmCompiler::build_expression(const std::vector<PldToken>& tokens)
{
    auto count = [&tokens](const char* op) {
        return std::count_if(tokens.begin(), tokens.end(), [op](const PldToken& t) { return t.text == op; });
    };
    // The operators present choose the shape of the tree: both kinds need an OR over ANDs, one
    // kind gives a single flat node, and none leaves exactly one token, which becomes a bare term.
    bool sums = count("+") > 0;
    bool products = count("*") > 0;
    if (sums && products)
        return build_sum_of_products(tokens);
    if (sums)
        return _build_chain(tokens, EqOperator::OR);
    if (products)
        return _build_chain(tokens, EqOperator::AND);
    return build_term(tokens.front().text, tokens.front().line);
}

LogicExpression* PalAsmCompiler::_build_chain(const std::vector<PldToken>& tokens, EqOperator op)
{
    CompositeExpr* chain = _new_node<CompositeExpr>(op);
    for (const PldToken& token : tokens)
        if (token.text != "+" && token.text != "*")
            chain->add_child(build_term(token.text, token.line));
    return chain;
}

LogicExpression* PalAsmCompiler::build_sum_of_products(const std::vector<PldToken>& tokens)
{
    CompositeExpr* sum = _new_node<CompositeExpr>(EqOperator::OR);
    // The product under construction joins the device only once it is part
    // of the sum, so an unused empty one is simply dropped.
    auto product = std::make_unique<CompositeExpr>(EqOperator::AND);
    std::string term;
    // Ends one summand. For "A1*B1+C1" the "+" finds A1 in the product, adds B1 and moves the
    // product into the sum; the final call finds the new product empty and adds C1 directly.
    auto close_sum_term = [&](int line) {
        LogicExpression* leaf = build_term(term, line);
        if (product->children.empty()) {
            sum->add_child(leaf);
            return;
        }
        product->add_child(leaf);
        // Ownership is registered before the release, so the product always has an owner.
        device->own_expression(product.get());
        sum->add_child(product.release());
        product = std::make_unique<CompositeExpr>(EqOperator::AND);
    };
    for (const PldToken& token : tokens) {
        // An identifier waits in term until the next operator shows whether it is a further factor
        // or ends the summand.
        if (token.text == "*")
            product->add_child(build_term(term, token.line));
        else if (token.text == "+")
            close_sum_term(token.line);
        else
            term = token.text;
    }
    // No "+" follows the last summand, so it is closed here.
    close_sum_term(tokens.back().line);
    return sum;
}

LogicExpression* PalAsmCompiler::build_term(const std::string& identifier, int term_line)
{
    std::string lower = to_lower(identifier);
    // Constants are recognized before the pin lookup, because create_pin makes no port for VCC or
    // GND.
    if (lower == "vcc")
        return _new_node<Vcc>();
    if (lower == "gnd")
        return _new_node<Gnd>();
    ATF22V10C::SignalPin found = device->find_signal_pin(identifier);
    if (!found.pin)
        throw ErrorWithPos(term_line, 0,
                           "Error on line %d: Cannot make sense of expression '%s' on Maybe a missing "
                           "pin declaration?",
                           term_line, identifier.c_str());
    LogicExpression* leaf;
    // An input is read straight from its pin. An output becomes a feedback term holding just the
    // name, since its cell may not exist yet.
    if (found.pin->get_direction() == PortDirection::Input)
        leaf = _new_node<InputPort>(found.pin, found.active_low);
    else
        leaf = _new_node<OLMCFeedback>(found.pin->get_name());
    if (!found.negated)
        return leaf;
    // The leaf covers a pin declared active low; a negation reported by the lookup is a separate
    // node around it.
    return _new_node<CompositeExpr>(EqOperator::Invert, std::vector<LogicExpression*>{leaf});
}
