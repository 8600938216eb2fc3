#include "simulation/CellRefusals.h"

#include "Error.h"
#include "LogicLevel.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "Verification/CircuitVerifier.h"

#include <string>
#include <vector>

// The typed text is quoted by its start: a long one would leave no room for
// the reason.

Refusal not_a_time(const std::string& typed)
{
    const char* why = time_text_fault(typed) == TimeTextFault::fraction_of_nanosecond
                          ? " It holds a fraction of a nanosecond, and a run's times are whole nanoseconds."
                          : "";
    return {"Invalid Time",
            format_user_message("'%s' is not a time.%s Type a whole number of nanoseconds, or a number followed by "
                                "ns, us, ms or s with a point before its decimals, such as 250, 1.5 us or 2.147 s.",
                                excerpt_for_message(typed).c_str(), why)};
}

namespace {

// "A, B or C".
std::string either_of(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// The letters of the levels that stand for one bit each, or for four:
// upper-case U, Z, X, P and N are hexadecimal digits of four levels each,
// as in the file, and only their lower-case forms are one level.
std::vector<std::string> letters_of(TypedLevels levels, bool four_bits)
{
    std::vector<std::string> letters;
    for (const char c : levels.letters()) {
        if (!four_bits)
            letters.emplace_back(1, c == 'l' || c == 'h' ? LogicLevel::upper(c) : c);
        else if (c != 'l' && c != 'h')
            letters.emplace_back(1, LogicLevel::upper(c));
    }
    return letters;
}

} // namespace

Refusal not_a_value(const std::string& typed, const std::string& signal, int width, TypedLevels levels)
{
    const std::string shown = excerpt_for_message(typed);
    if (signal.empty()) {
        // Whatever the signal's line in the file takes, in the file's letters.
        std::vector<std::string> letters = letters_of({true, levels.pulls}, true);
        letters.insert(letters.begin(), {"L", "H"});
        return {"Invalid Value", format_user_message("'%s' is not a value. Type levels %s, or hexadecimal digits.",
                                                     shown.c_str(), either_of(letters).c_str())};
    }
    return {"Invalid Value",
            format_user_message("'%s' is not a value of '%s', which is %d bit%s wide. Type one level %s per bit, or "
                                "hexadecimal digits whose number fits; an upper-case %s stands for four bits.",
                                shown.c_str(), excerpt_for_message(signal).c_str(), width, width == 1 ? "" : "s",
                                either_of(letters_of(levels, false)).c_str(),
                                either_of(letters_of(levels, true)).c_str())};
}

std::optional<Refusal> not_drivable(const Port& port, const std::string& path, const std::string& title)
{
    try {
        check_driven_port(port, path);
    } catch (const Error& error) {
        return Refusal{title, error.message};
    }
    return std::nullopt;
}

Refusal example_column()
{
    return {"Example signal only", "This is not a proper signal. You need to add one from the circuit.", 500};
}
