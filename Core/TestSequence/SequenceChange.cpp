#include "SequenceChange.h"

#include <algorithm>
#include <iterator>

namespace {

using List = SequenceChange::List;

int count(const TestSequence& sequence, List list)
{
    const TestVectorHeader* header = sequence.header();
    switch (list) {
    case List::inputs:
        return header ? header->input_count() : 0;
    case List::outputs:
    case List::net_outputs:
        return header ? header->output_count() : 0;
    case List::port_assignments:
        return sequence.port_assignment_count();
    case List::component_options:
        return sequence.component_options_count();
    }
    return 0;
}

bool named(const TestSequence& sequence, List list, int i, const std::string& name)
{
    switch (list) {
    case List::inputs:
        return sequence.header()->input_name(i) == name;
    case List::outputs:
    case List::net_outputs:
        return sequence.header()->output_name(i) == name
               && sequence.header()->output_is_net(i) == (list == List::net_outputs);
    case List::port_assignments:
        return sequence.port_assignment(i).port_name() == name;
    case List::component_options:
        return sequence.component_options(i).component_name() == name;
    }
    return false;
}

void rename_at(TestSequence& sequence, List list, int i, const std::string& name)
{
    switch (list) {
    case List::inputs:
        sequence.header()->rename_input(i, name);
        break;
    case List::outputs:
    case List::net_outputs:
        sequence.header()->rename_output(i, name);
        break;
    case List::port_assignments:
        sequence.port_assignment(i).set_port_name(name);
        break;
    case List::component_options:
        sequence.component_options(i).set_component_name(name);
        break;
    }
}

// The entry of that name (and kind): at `place` when it is there, else the
// first one; -1 when there is none.
int find(const TestSequence& sequence, List list, int place, const std::string& name)
{
    const int entries = count(sequence, list);
    if (place >= 0 && place < entries && named(sequence, list, place, name))
        return place;
    for (int i = 0; i < entries; ++i)
        if (named(sequence, list, i, name))
            return i;
    return -1;
}

} // namespace

SequenceChange::SequenceChange() = default;
SequenceChange::~SequenceChange() = default;
SequenceChange::SequenceChange(SequenceChange&&) noexcept = default;
SequenceChange& SequenceChange::operator=(SequenceChange&&) noexcept = default;

void SequenceChange::rename(List list, int place, const std::string& from, const std::string& to)
{
    _steps.push_back({list, place, from, to, std::nullopt});
}

void SequenceChange::remove(List list, int place, const std::string& name)
{
    _steps.push_back({list, place, name, std::nullopt, std::nullopt});
}

void SequenceChange::apply(TestSequence& sequence)
{
    for (Step& step : _steps)
        step.reversed ? _give_back(sequence, step) : _make(sequence, step);
}

void SequenceChange::revert(TestSequence& sequence)
{
    for (auto step = _steps.rbegin(); step != _steps.rend(); ++step)
        step->reversed ? _make(sequence, *step) : _give_back(sequence, *step);
}

void SequenceChange::append(SequenceChange&& later)
{
    _steps.insert(_steps.end(), std::make_move_iterator(later._steps.begin()),
                  std::make_move_iterator(later._steps.end()));
    later._steps.clear();
}

void SequenceChange::undo_first(SequenceChange&& later)
{
    // Giving `later` back is its steps given back in the opposite order.
    std::vector<Step> steps;
    steps.reserve(later._steps.size() + _steps.size());
    for (auto step = later._steps.rbegin(); step != later._steps.rend(); ++step) {
        steps.push_back(std::move(*step));
        steps.back().reversed = !steps.back().reversed;
    }
    steps.insert(steps.end(), std::make_move_iterator(_steps.begin()), std::make_move_iterator(_steps.end()));
    _steps = std::move(steps);
    later._steps.clear();
}

void SequenceChange::_make(TestSequence& sequence, Step& step)
{
    if (step.renamed_to) {
        const int i = find(sequence, step.list, step.place, step.name);
        if (i >= 0)
            rename_at(sequence, step.list, i, *step.renamed_to);
        return;
    }
    if (step.taken)
        return;
    const int i = find(sequence, step.list, step.place, step.name);
    // A header without inputs does not read back: the last input stays.
    if (i < 0 || (step.list == List::inputs && count(sequence, step.list) == 1))
        return;
    step.place = i;
    switch (step.list) {
    case List::inputs:
    case List::outputs:
    case List::net_outputs:
        step.taken = sequence.take_column(step.list == List::inputs, i);
        break;
    case List::port_assignments:
        step.taken = sequence.take_port_assignment(i);
        break;
    case List::component_options:
        step.taken = sequence.take_component_options(i);
        break;
    }
}

void SequenceChange::_give_back(TestSequence& sequence, Step& step)
{
    if (step.renamed_to) {
        const int i = find(sequence, step.list, step.place, *step.renamed_to);
        if (i >= 0)
            rename_at(sequence, step.list, i, step.name);
        return;
    }
    if (!step.taken)
        return;
    Taken taken = std::move(*step.taken);
    step.taken.reset();
    // One of that name came back meanwhile (the user added it again): it stays, alone.
    if (find(sequence, step.list, step.place, step.name) >= 0)
        return;
    const int place = std::min(step.place, count(sequence, step.list));
    if (auto* column = std::get_if<TestSequence::TakenColumn>(&taken))
        sequence.put_column(*column);
    else if (auto* assignment = std::get_if<std::unique_ptr<PortAssignment>>(&taken))
        sequence.insert_port_assignment(place, std::move(*assignment));
    else
        sequence.insert_component_options(place, std::move(std::get<std::unique_ptr<ComponentOptions>>(taken)));
}
