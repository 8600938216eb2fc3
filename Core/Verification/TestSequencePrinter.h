#pragma once

#include <cstdio>
#include <string>
#include <vector>

class Circuit;
class TestSequence;
class ValueHistory;

// Prints the values a run recorded as an aligned table: one row per point in
// time, the sequence's inputs on the left, its outputs and any extra pins
// and nets on the right. Expected values are not shown; the table says what
// the circuit did.
class TestSequencePrinter {
public:
    // The end time bounds stepped rows and sets the width of the time column.
    TestSequencePrinter(const TestSequence& sequence, const Circuit& circuit, int end_time, bool hex,
                        std::FILE* out = stdout);
    virtual ~TestSequencePrinter() = default;

    // A step of 0 or less prints a row at each vector's time; a positive step
    // prints rows at 0, step, 2 step ... up to the end time. Pins and nets
    // are comma-separated dotted paths. A signal the circuit lacks throws
    // `Error` before anything is printed.
    void print(int step, const std::string& pins, const std::string& nets);

private:
    struct PrintColumn {
        const ValueHistory* history;
        std::string label;
        int width;
    };

    void _add_port_column(std::vector<PrintColumn>& group, const std::string& path);
    void _add_net_column(std::vector<PrintColumn>& group, const std::string& path);
    void _print_row(long long time);
    void _print_heading();
    std::string _value_text(const PrintColumn& column, int time) const;

    const TestSequence& _sequence;
    const Circuit& _circuit;
    int _end_time;
    bool _hex;
    std::FILE* _out;
    std::vector<PrintColumn> _inputs;
    std::vector<PrintColumn> _outputs;
    int _time_width = 0;
    long long _row_count = 0;
};
