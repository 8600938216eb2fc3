#pragma once

#include <iterator>
#include <utility>
#include <vector>

// The steps of a change that is made, given back and made again as the
// history of edits goes back and forth: what a test sequence or the
// analyzer's traces went through to follow an edit of the circuit. The
// owner says how one step is made and given back; this keeps their order,
// and which steps count the other way round: what happened after a change
// was given back joins it as steps to give back when it is made again.
template <typename Step>
class ReversibleSteps {
public:
    // A step made of its parts (the step's own members, in order) added to
    // the end, to be made by `apply`.
    template <typename... Parts>
    void add(Parts&&... parts)
    {
        _steps.emplace_back(std::forward<Parts>(parts)...);
    }
    bool empty() const { return _steps.empty(); }

    // Makes the steps in order.
    template <typename Make, typename GiveBack>
    void apply(const Make& make, const GiveBack& give_back)
    {
        for (Held& held : _steps)
            held.reversed ? give_back(held.step) : make(held.step);
    }
    // Gives them back, the last one first.
    template <typename Make, typename GiveBack>
    void revert(const Make& make, const GiveBack& give_back)
    {
        for (auto held = _steps.rbegin(); held != _steps.rend(); ++held)
            held->reversed ? make(held->step) : give_back(held->step);
    }

    // Adds what `later` did after these steps were made.
    void append(ReversibleSteps&& later)
    {
        _steps.insert(_steps.end(), std::make_move_iterator(later._steps.begin()),
                      std::make_move_iterator(later._steps.end()));
        later._steps.clear();
    }
    // After these steps were given back, `later` was made: from then on,
    // making these gives `later` back first.
    void undo_first(ReversibleSteps&& later)
    {
        // Giving `later` back is its steps given back in the opposite order.
        std::vector<Held> steps;
        steps.reserve(later._steps.size() + _steps.size());
        for (auto held = later._steps.rbegin(); held != later._steps.rend(); ++held) {
            steps.push_back(std::move(*held));
            steps.back().reversed = !steps.back().reversed;
        }
        steps.insert(steps.end(), std::make_move_iterator(_steps.begin()), std::make_move_iterator(_steps.end()));
        _steps = std::move(steps);
        later._steps.clear();
    }

private:
    struct Held {
        template <typename... Parts>
        explicit Held(Parts&&... parts) : step{std::forward<Parts>(parts)...}
        {
        }

        Step step;
        // A step recorded as given back: making it gives back, and so on.
        bool reversed = false;
    };

    std::vector<Held> _steps;
};
