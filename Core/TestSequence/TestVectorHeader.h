#pragma once

#include "CommentableObject.h"
#include "TestVectorField.h"

#include <optional>
#include <string>
#include <vector>

// The columns of a test sequence: the inputs the vectors drive, the outputs
// (ports or nets) whose expected values they state, which columns are written
// bit-reversed, and whether vectors carry a delta time.
//
// Besides the file's order it offers the editor's table view: with n inputs
// and m outputs, column 0 is the time, 1..n the inputs, n+1 the separator,
// n+2..n+m+1 the outputs and n+m+2 the comment.
class TestVectorHeader : public CommentableObject {
public:
    static constexpr const char* plain_separator = "=>";
    static const char* delta_time_separator() { return "==(dT)=>"; }
    // The placeholder column of a new sequence, which names no signal.
    static constexpr const char* example_title = "<example>";

    // No columns, delta-time mode on.
    TestVectorHeader();
    // Parses the tokens of a header line ("time" first). A negative line
    // number marks a header built in code, which may have no inputs.
    TestVectorHeader(const std::vector<std::string>& tokens, int line_number, const std::string& comment);

    int input_count() const { return static_cast<int>(_inputs.size()); }
    int output_count() const { return static_cast<int>(_outputs.size()); }
    const std::vector<TestVectorField>& inputs() const { return _inputs; }
    const std::vector<TestVectorField>& outputs() const { return _outputs; }

    // Safe for any index: out of range gives the empty text.
    std::string input_name(int i) const;
    std::string output_name(int i) const;

    // These need a valid index.
    bool output_is_net(int i) const { return _outputs[i].is_net; }
    void set_output_is_net(int i, bool is_net) { _outputs[i].is_net = is_net; }
    void add_input(const std::string& name);
    void add_output(const std::string& name, bool is_net);
    void insert_input(int i, const std::string& name);
    void insert_output(int i, const std::string& name, bool is_net);
    // A column put back whole: name, reversal, net flag and serial.
    void insert_input_field(int i, const TestVectorField& field);
    void insert_output_field(int i, const TestVectorField& field);
    void remove_input(int i);
    void remove_output(int i);

    // Ignored for an index out of range; the reversal flag and the vectors'
    // cells stay.
    void rename_input(int i, const std::string& name);
    void rename_output(int i, const std::string& name);
    // The output names another signal from now on, a port or a net.
    void reassign_output(int i, const std::string& name, bool is_net);

    bool delta_time_mode() const { return _delta_time_mode; }
    // Fields of a vector line after its time.
    int field_count() const;

    int column_count() const { return input_count() + output_count() + 3; }
    std::string column_title(int c) const;
    bool is_time_column(int c) const { return c == 0; }
    bool is_input_column(int c) const { return c >= 1 && c <= input_count(); }
    int separator_column() const { return input_count() + 1; }
    bool is_output_column(int c) const { return c >= input_count() + 2 && c <= input_count() + output_count() + 1; }
    bool is_comment_column(int c) const { return c == input_count() + output_count() + 2; }
    int input_index(int c) const { return c - 1; }
    int output_index(int c) const { return c - input_count() - 2; }
    bool is_reversed_column(int c) const;
    // The input or output at c, with its kind; null for any other column.
    const TestVectorField* signal_field(int c) const;

    // Which two inputs or outputs change places when the column at c moves
    // one place; nothing when it cannot move that way. The vectors move their
    // cells by the same answer.
    struct ColumnSwap {
        bool inputs;
        int first;
        int second;
    };
    std::optional<ColumnSwap> swap_for_move_left(int c) const;
    std::optional<ColumnSwap> swap_for_move_right(int c) const;
    // Swaps the two fields in whichever list the swap names; indexes that
    // the lists do not hold change nothing.
    static void apply_swap(const std::optional<ColumnSwap>& swap, std::vector<TestVectorField>& inputs,
                           std::vector<TestVectorField>& outputs);

    void move_column_left(int c);
    void move_column_right(int c);

private:
    std::vector<TestVectorField> _inputs;
    std::vector<TestVectorField> _outputs;
    bool _delta_time_mode = true;
};
