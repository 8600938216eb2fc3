#pragma once

#include "CommentableObject.h"
#include "TestVectorField.h"

#include <cstdint>
#include <string>
#include <vector>

class TestVectorHeader;

// One timed line of a test sequence: at `time` the verifier drives the input
// cells, at the check time (time plus delta time) it compares the outputs
// with the output cells. Cells hold levels, most significant first, with hex
// digits expanded and "~" reversals undone.
class TestVector : public CommentableObject {
public:
    explicit TestVector(int time);
    // Parses the tokens of a vector line (the time first) against the
    // sequence's header; the line number is for messages only.
    TestVector(const std::vector<std::string>& tokens, int line_number, const TestVectorHeader& header,
               const std::string& comment);
    // A vector is one row of one sequence: a copy would share its serial.
    TestVector(const TestVector&) = delete;
    TestVector& operator=(const TestVector&) = delete;

    // Tells this vector from every other one made in this process, wherever
    // it moves in its sequence: cells taken out of a sequence with their
    // column find their vectors again by it.
    std::uint64_t serial() const { return _serial; }

    int time() const { return _time; }
    void set_time(int time) { _time = time; }
    int delta_time() const { return _delta_time; }
    void set_delta_time(int delta) { _delta_time = delta; }
    // Saturates instead of wrapping when edits push it past the int range.
    int check_time() const;

    int input_count() const { return static_cast<int>(_inputs.size()); }
    int output_count() const { return static_cast<int>(_outputs.size()); }
    // These need a valid index.
    TestVectorField input(int i) const { return _inputs[i]; }
    TestVectorField output(int i) const { return _outputs[i]; }
    const std::vector<TestVectorField>& inputs() const { return _inputs; }
    const std::vector<TestVectorField>& outputs() const { return _outputs; }

    void add_input(const std::string& text);
    void add_output(const std::string& text, bool is_net);
    void insert_input(int i, const std::string& text);
    void insert_output(int i, const std::string& text, bool is_net);
    // A cell put back whole, with its reversal.
    void insert_input_cell(int i, const TestVectorField& cell);
    void insert_output_cell(int i, const TestVectorField& cell);
    void remove_input(int i);
    void remove_output(int i);
    // The cell keeps its reversed flag.
    void set_input_value(int i, const std::string& text) { _inputs[i].text = text; }
    void set_output_value(int i, const std::string& text) { _outputs[i].text = text; }

    // Moves the cell of table column c as the header moves that column.
    void move_cell_left(int c);
    void move_cell_right(int c);

    const TestVectorHeader* header() const { return _header; }
    void set_header(const TestVectorHeader* header) { _header = header; }

private:
    static TestVectorField _parse_field(const std::string& token, int line_number, bool in_reversed_column);
    void _parse_time(const std::string& token, int line_number);
    void _parse_delta_time(const std::string& token, int line_number);

    static std::uint64_t _next_serial();

    const std::uint64_t _serial = _next_serial();
    int _time = 0;
    int _delta_time = 0;
    std::vector<TestVectorField> _inputs;
    std::vector<TestVectorField> _outputs;
    const TestVectorHeader* _header = nullptr;
};
