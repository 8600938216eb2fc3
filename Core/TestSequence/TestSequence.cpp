/*
 * Keeps a test's header and its timed vectors in step, beside two lists of owned lines. A column
 * edit is applied to the header and repeated on every vector, so that a vector's cells keep
 * matching the header's signals by position. Vectors carry a raw link to the header, so the header
 * has to be in place before vectors are added. List order, not time, decides which vector counts
 * as the last.
 */
#include "TestSequence.h"

#include "TestSequenceFileReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

TestSequence::TestSequence(bool with_example)
{
    if (!with_example)
        return;
    // The tokens have the form the reader gets from a header line, with one input and one output
    // around the separator. No file line stands behind them, so the line number is -1.
    _header = std::make_unique<TestVectorHeader>(
        std::vector<std::string>{"time", TestVectorHeader::example_title, TestVectorHeader::delta_time_separator(),
                                 TestVectorHeader::example_title}, -1,
        "New test sequence");
    auto vector = std::make_unique<TestVector>(0);
    // Adding to the list does not link a vector, so the link is made here.
    vector->set_header(_header.get());
    vector->add_input("U");
    vector->add_output("U", false);
    _vectors.push_back(std::move(vector));
}

TestSequence::TestSequence(const std::string& path)
{
    // The reader fills a sequence of its own and moves it into this one at the end, so a fault
    // leaves nothing half read: the constructor throws.
    TestSequenceFileReader().read(path, *this);
}

TestSequence::~TestSequence() = default;
// The declared destructor keeps the compiler from supplying moves, so they are asked for
// explicitly.
TestSequence::TestSequence(TestSequence&&) noexcept = default;
TestSequence& TestSequence::operator=(TestSequence&&) noexcept = default;

void TestSequence::clear()
{
    // The vectors go before the header they point at, so none is left with a dangling link.
    _vectors.clear();
    _header.reset();
    _component_options.clear();
    _port_assignments.clear();
}

// Vector i covers the times from its own check time up to, but not including, that of vector i +
// 1; the last covers its check time alone. With check times 10 and 25, t = 24 gives the first
// vector's value, 25 the second's, and both 9 and 26 give "!". The first output with the name
// wins.
std::string TestSequence::expected_value(const std::string& output_name, int t) const
{
    int column = -1;
    for (int o = 0; _header && o < _header->output_count(); ++o)
        if (_header->output_name(o) == output_name) {
            column = o;
            break;
        }
    if (column < 0)
        return "?";
    // A vector may have fewer outputs than the header; its missing cell counts as empty text.
    auto cell = [column](const TestVector& v) {
        return column < v.output_count() ? v.outputs()[column].text : std::string();
    };
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < _vectors.size(); ++i)
        if (_vectors[i]->check_time() <= t && t < _vectors[i + 1]->check_time())
            return cell(*_vectors[i]);
    if (!_vectors.empty() && t == _vectors.back()->check_time())
        return cell(*_vectors.back());
    return "!";
}

int TestSequence::last_vector_time() const
{
    return _vectors.empty() ? 0 : _vectors.back()->time();
}

int TestSequence::end_time() const
{
    return _vectors.empty() ? 0 : _vectors.back()->check_time();
}

int TestSequence::latest_check_time() const
{
    // Check times need not rise along the list, so all are compared. The result is never below 0.
    int latest = 0;
    for (const auto& vector : _vectors)
        latest = std::max(latest, vector->check_time());
    return latest;
}

void TestSequence::set_header(std::unique_ptr<TestVectorHeader> header)
{
    _header = std::move(header);
}

void TestSequence::append_vector(std::unique_ptr<TestVector> vector)
{
    // Unlike insert_vector, this leaves the link alone: the reader has already built the vector
    // against this header.
    _vectors.push_back(std::move(vector));
}

void TestSequence::insert_vector(int i, std::unique_ptr<TestVector> vector)
{
    vector->set_header(_header.get());
    // An index equal to the count appends; a larger or negative one is out of range.
    _vectors.insert(_vectors.begin() + i, std::move(vector));
}

void TestSequence::remove_vector(int i)
{
    _vectors.erase(_vectors.begin() + i);
}

void TestSequence::swap_vectors(int i, int j)
{
    // Only the owning pointers change places, so references to the vectors stay valid.
    std::swap(_vectors[i], _vectors[j]);
}

void TestSequence::shift_times(int first, int delta)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < _vectors.size(); ++i) {
        // The sum is taken in 64 bits because int overflow is undefined. Time 2147483640 plus 20
        // gives 2147483660, which is then clamped to 2147483647.
        std::int64_t time = static_cast<std::int64_t>(_vectors[i]->time()) + delta;
        _vectors[i]->set_time(static_cast<int>(std::clamp<std::int64_t>(time, INT_MIN, INT_MAX)));
    }
}

void TestSequence::insert_column(int c, const std::string& name, bool is_net)
{
    if (!_header)
        return;
    if (_header->is_input_column(c) || c == _header->separator_column()) {
        // The index is worked out before the header changes and used for header and vectors alike.
        // On the separator column the new input goes after the existing ones.
        int i = _header->input_index(c);
        _header->insert_input(i, name);
        for (auto& vector : _vectors)
            vector->insert_input(i, "U");
    }
    // Judged on the header as it now is: the comment column appends an output.
    if (_header->is_output_column(c) || c + 1 == _header->column_count()) {
        int o = _header->output_index(c);
        _header->insert_output(o, name, is_net);
        for (auto& vector : _vectors)
            vector->insert_output(o, "U", is_net);
    }
}

void TestSequence::remove_column(int c)
{
    if (!_header)
        return;
    // A column that is neither an input nor an output, such as the separator, is left as it is.
    if (_header->is_input_column(c)) {
        int i = _header->input_index(c);
        _header->remove_input(i);
        for (auto& vector : _vectors)
            vector->remove_input(i);
    } else if (_header->is_output_column(c)) {
        int o = _header->output_index(c);
        _header->remove_output(o);
        for (auto& vector : _vectors)
            vector->remove_output(o);
    }
}

// Needs a header, unlike the other column edits. The header field and the cells are copied before
// they are removed, since removal shifts the later places down.
TestSequence::TakenColumn TestSequence::take_column(bool input, int place)
{
    TakenColumn taken{input, place, input ? _header->inputs()[place] : _header->outputs()[place], {}};
    taken.cells.reserve(_vectors.size());
    for (auto& vector : _vectors) {
        taken.cells.emplace(vector->serial(), input ? vector->input(place) : vector->output(place));
        input ? vector->remove_input(place) : vector->remove_output(place);
    }
    input ? _header->remove_input(place) : _header->remove_output(place);
    return taken;
}

void TestSequence::put_column(const TakenColumn& taken)
{
    if (!_header)
        return;
    const int count = taken.input ? _header->input_count() : _header->output_count();
    // The count itself is a valid place, meaning after the last. A column taken from place 3 when
    // only 2 of its kind are left goes back at 2.
    const int place = std::clamp(taken.place, 0, count);
    taken.input ? _header->insert_input_field(place, taken.column) : _header->insert_output_field(place, taken.column);
    // Only an output can be a net, so the mark is carried over for outputs alone.
    const TestVectorField made_since{"U", false, !taken.input && taken.column.is_net};
    for (auto& vector : _vectors) {
        // Looking up by serial makes the vectors' present order irrelevant; saved cells of vectors
        // that are gone are ignored.
        const auto cell = taken.cells.find(vector->serial());
        const TestVectorField& field = cell != taken.cells.end() ? cell->second : made_since;
        taken.input ? vector->insert_input_cell(place, field) : vector->insert_output_cell(place, field);
    }
}

void TestSequence::move_input_column(int c)
{
    if (!_header)
        return;
    // Here c is a table column, handed on without conversion, and the move is to the left;
    // move_output_column moves to the right.
    for (auto& vector : _vectors)
        vector->move_cell_left(c);
    _header->move_column_left(c);
}

void TestSequence::move_output_column(int c)
{
    if (!_header)
        return;
    for (auto& vector : _vectors)
        vector->move_cell_right(c);
    _header->move_column_right(c);
}

void TestSequence::add_component_options(std::unique_ptr<ComponentOptions> line)
{
    _component_options.push_back(std::move(line));
}

void TestSequence::insert_component_options(int i, std::unique_ptr<ComponentOptions> line)
{
    _component_options.insert(_component_options.begin() + i, std::move(line));
}

void TestSequence::remove_component_options(const ComponentOptions* line)
{
    // Lines are compared by address, not content, so an equal copy is not found. After a removal
    // the caller's pointer dangles.
    auto found = std::find_if(_component_options.begin(), _component_options.end(),
                              [line](const auto& owned) { return owned.get() == line; });
    if (found != _component_options.end())
        _component_options.erase(found);
}

std::unique_ptr<ComponentOptions> TestSequence::take_component_options(int i)
{
    // Ownership leaves the slot first, so the erase drops only an empty pointer. The line keeps
    // its address and can be put back with insert_component_options.
    std::unique_ptr<ComponentOptions> line = std::move(_component_options[i]);
    _component_options.erase(_component_options.begin() + i);
    return line;
}

void TestSequence::add_port_assignment(std::unique_ptr<PortAssignment> assignment)
{
    _port_assignments.push_back(std::move(assignment));
}

void TestSequence::insert_port_assignment(int i, std::unique_ptr<PortAssignment> assignment)
{
    _port_assignments.insert(_port_assignments.begin() + i, std::move(assignment));
}

void TestSequence::remove_port_assignment(int i)
{
    // This destroys the assignment; take_port_assignment hands it over instead.
    _port_assignments.erase(_port_assignments.begin() + i);
}

std::unique_ptr<PortAssignment> TestSequence::take_port_assignment(int i)
{
    std::unique_ptr<PortAssignment> assignment = std::move(_port_assignments[i]);
    _port_assignments.erase(_port_assignments.begin() + i);
    return assignment;
}
