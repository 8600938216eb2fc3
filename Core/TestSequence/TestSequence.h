#pragma once

#include "ComponentOptions.h"
#include "PortAssignment.h"
#include "TestVector.h"
#include "TestVectorHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The in-memory form of a .tv file: a header, the timed vectors, the
// component options lines, the port assignment lines, a free-text description
// and the path of its file. It owns everything it lists; vectors point at the
// header without owning it. A sequence can be moved (the header keeps its
// address, so the vectors' links stay valid) but not copied.
class TestSequence {
public:
    TestSequence() = default;
    // With the example: the one-column sequence a new document starts with.
    explicit TestSequence(bool with_example);
    // Reads the file; throws `Error` on any fault.
    explicit TestSequence(const std::string& path);
    // Keeps a string literal from choosing the bool constructor.
    explicit TestSequence(const char* path) : TestSequence(std::string(path)) {}
    virtual ~TestSequence();

    TestSequence(TestSequence&&) noexcept;
    TestSequence& operator=(TestSequence&&) noexcept;
    TestSequence(const TestSequence&) = delete;
    TestSequence& operator=(const TestSequence&) = delete;

    // Drops the header, vectors, options and assignments; the description and
    // the file path stay.
    void clear();

    const std::string& description() const { return _description; }
    void set_description(const std::string& text) { _description = text; }
    const std::string& file_path() const { return _file_path; }
    void set_file_path(const std::string& path) { _file_path = path; }

    // The expected value of the named output at time t: "?" when no output
    // has that name, "!" when no vector's check time covers t.
    std::string expected_value(const std::string& output_name, int t) const;
    int last_vector_time() const;
    // The check time of the last vector (not the largest one); 0 without vectors.
    int end_time() const;
    // The largest check time: a run to it can compare every vector. 0
    // without vectors.
    int latest_check_time() const;

    TestVectorHeader* header() { return _header.get(); }
    const TestVectorHeader* header() const { return _header.get(); }
    // Callers set the header before adding vectors: links are not updated.
    void set_header(std::unique_ptr<TestVectorHeader> header);

    int vector_count() const { return static_cast<int>(_vectors.size()); }
    TestVector& vector(int i) { return *_vectors[i]; }
    const TestVector& vector(int i) const { return *_vectors[i]; }
    const std::vector<std::unique_ptr<TestVector>>& vectors() const { return _vectors; }
    void append_vector(std::unique_ptr<TestVector> vector);
    // Links the vector to this sequence's header.
    void insert_vector(int i, std::unique_ptr<TestVector> vector);
    void remove_vector(int i);
    // Exchanges the places of two vectors (valid indexes); each keeps its time.
    void swap_vectors(int i, int j);
    // Adds delta to the time of every vector from `first` on; times saturate
    // at the ends of the int range.
    void shift_times(int first, int delta);

    // Column edits by table column (see `TestVectorHeader`); each acts on the
    // header and on every vector together, and does nothing without a header.
    void insert_column(int c, const std::string& name, bool is_net);
    void remove_column(int c);
    // Moves the column at c one place left or right within its kind.
    void move_input_column(int c);
    void move_output_column(int c);

    // A signal column taken out whole, so that it can be put back as it was:
    // its place among the inputs or the outputs, its header field, and each
    // vector's cell by the vector's serial, since vectors may come, go or
    // move before it returns.
    struct TakenColumn {
        bool input = true;
        int place = 0;
        TestVectorField column;
        std::unordered_map<std::uint64_t, TestVectorField> cells;
    };
    // The input or output at `place`, which must exist.
    TakenColumn take_column(bool input, int place);
    // Back at its place, or after the last of its kind when fewer are left
    // now; a vector made since it was taken gets "U" there.
    void put_column(const TakenColumn& taken);

    int component_options_count() const { return static_cast<int>(_component_options.size()); }
    ComponentOptions& component_options(int i) { return *_component_options[i]; }
    const ComponentOptions& component_options(int i) const { return *_component_options[i]; }
    const std::vector<std::unique_ptr<ComponentOptions>>& component_options_list() const { return _component_options; }
    void add_component_options(std::unique_ptr<ComponentOptions> line);
    void insert_component_options(int i, std::unique_ptr<ComponentOptions> line);
    // Deletes the given line; a line that is not in the list is left alone.
    void remove_component_options(const ComponentOptions* line);
    // Out of the list, to the caller (a valid index).
    std::unique_ptr<ComponentOptions> take_component_options(int i);

    int port_assignment_count() const { return static_cast<int>(_port_assignments.size()); }
    PortAssignment& port_assignment(int i) { return *_port_assignments[i]; }
    const PortAssignment& port_assignment(int i) const { return *_port_assignments[i]; }
    const std::vector<std::unique_ptr<PortAssignment>>& port_assignments() const { return _port_assignments; }
    void add_port_assignment(std::unique_ptr<PortAssignment> assignment);
    void insert_port_assignment(int i, std::unique_ptr<PortAssignment> assignment);
    void remove_port_assignment(int i);
    // Out of the list, to the caller (a valid index).
    std::unique_ptr<PortAssignment> take_port_assignment(int i);

private:
    std::unique_ptr<TestVectorHeader> _header;
    std::vector<std::unique_ptr<TestVector>> _vectors;
    std::vector<std::unique_ptr<ComponentOptions>> _component_options;
    std::vector<std::unique_ptr<PortAssignment>> _port_assignments;
    std::string _description;
    std::string _file_path;
};
