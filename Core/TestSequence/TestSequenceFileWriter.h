#pragma once

#include <string>
#include <vector>

class CommentableObject;
class TestSequence;
class TestVector;
struct TestVectorField;

// Writes a `TestSequence` as a .tv file in aligned columns, always in
// delta-time form, so that the reader gives back the same sequence.
class TestSequenceFileWriter {
public:
    // Sets the sequence's file path to path first (also when the write then
    // fails), then replaces the file atomically; its options lines then know
    // their lines in the new file. The sequence needs a header.
    // Throws `Error`, and the reader's `Error` without writing anything when
    // the file would not read back.
    void write(TestSequence& sequence, const std::string& path);
    // Throws the reader's `Error` when the sequence's file would not read
    // back, as `write` would.
    void check(const TestSequence& sequence);

    // The file's text.
    std::string text(const TestSequence& sequence);

private:
    static TestSequence _read_back(const std::string& written, const std::string& path);
    bool _needs_leading_blank_line() const;
    void _write_description();
    void _write_options_lines();
    void _write_assignment_lines();
    void _compute_column_widths();
    void _write_header_line();
    void _write_vector_line(const TestVector& vector);
    void _write_cell(const TestVectorField& cell, const TestVectorField& column, int width);
    void _write_padded(const std::string& text, int width);
    void _write_comment_lines(const CommentableObject& object);
    void _end_line(const CommentableObject& object);

    const TestSequence* _sequence = nullptr;
    std::string _out;
    // Time, then the inputs, then the outputs.
    std::vector<int> _column_widths;
};
