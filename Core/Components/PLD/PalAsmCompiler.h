#pragma once

#include "PldTokens.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

class ATF22V10C;
class LogicExpression;
class OLMC;
enum class EqOperator : int;

// A program line kept with its number while an equation is being collected.
struct PldLine {
    std::string text;
    int line = 0;
};

// Turns the text of a logic program into tokens (every purely textual check is
// made here) and, from the tokens, into the logic of a device. Its own errors
// are ErrorWithPos carrying the program's line number and column 0, so that an
// editor can move to the line; the device's checks after the build (AR and SP
// terms, unresolved terms, the clock) throw plain Error.
class PalAsmCompiler {
public:
    explicit PalAsmCompiler(ATF22V10C* device);
    virtual ~PalAsmCompiler() = default;

    PalAsmCompiler(const PalAsmCompiler&) = delete;
    PalAsmCompiler& operator=(const PalAsmCompiler&) = delete;

    // Tokenizes the text and builds its pins, cells and expressions into the
    // device, whose previous logic the caller has cleared. On an error the
    // device keeps what was built so far (it owns it) and is not usable.
    void compile(const std::string& text);
    // Fills tokens, which the caller creates empty; on an error the record is
    // incomplete and meant to be discarded.
    void tokenize(const std::string& text, PldTokens& tokens);

    // Whether a program line ends the equations: with its ";" comment and
    // every blank removed it is exactly "DESCRIPTION". Editors split a program
    // by the same rule, so that they agree with the compiler on where the
    // description begins.
    static bool is_description_line(std::string_view line);

protected:
    // What the next non-empty line of the program is.
    enum LineState {
        DeviceLine = 0,
        SignatureLine = 1,
        FirstPinLine = 2,
        SecondPinLine = 3,
        EquationLines = 4,
        DescriptionLines = 5,
    };

    void feed_line(const std::string& text, PldTokens& tokens);
    std::vector<std::string> parse_pin_line(const std::string& text) const;
    void check_pins(const PldTokens& tokens) const;
    void check_pin(const std::string& name, int number, int pin_line,
                   std::set<std::string>& seen) const;
    LineState equation_line(std::string text, PldTokens& tokens);
    void finish_equation(PldTokens& tokens);
    std::string parse_equation_head(const std::string& text, PldEquation& record) const;
    void lex_expression(const std::string& piece, int piece_line, PldEquation& record,
                        std::string& identifier) const;

    // The build stage.
    void build(const PldTokens& tokens);
    void create_pin(const std::string& name, bool output, int number);
    void create_olmc(const PldEquation& equation);
    void attach_expression(const PldEquation& equation, LogicExpression* expr, OLMC* cell);
    LogicExpression* build_expression(const std::vector<PldToken>& tokens);
    LogicExpression* build_sum_of_products(const std::vector<PldToken>& tokens);
    LogicExpression* build_term(const std::string& identifier, int term_line);

    LineState state = DeviceLine;
    int line = 1;
    // The line the first pin line was read from, so that its errors point at
    // it even when comment or blank lines separate the two pin lines.
    int first_pin_line = 0;
    ATF22V10C* device;
    std::vector<PldLine> pending;

private:
    // Makes a node and hands it to the device at once, so that no node is
    // lost when the build fails halfway.
    template <typename Node, typename... Arguments>
    Node* _new_node(Arguments&&... arguments);
    // An AND or OR node over a term of every identifier of the tokens.
    LogicExpression* _build_chain(const std::vector<PldToken>& tokens, EqOperator op);
};
