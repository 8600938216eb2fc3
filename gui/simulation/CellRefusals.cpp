#include "simulation/CellRefusals.h"

#include "Error.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "Verification/CircuitVerifier.h"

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

// Upper-case U, Z and X are hexadecimal digits of four levels each, as in
// the file: only their lower-case forms are one level.
Refusal not_a_value(const std::string& typed, const std::string& signal, int width, PortDirection mode)
{
    const std::string shown = excerpt_for_message(typed);
    if (signal.empty())
        return {"Invalid Value", format_user_message("'%s' is not a value. Type levels L, H, U, Z or X, or "
                                                     "hexadecimal digits.",
                                                     shown.c_str())};
    const bool observed = mode != PortDirection::Input;
    return {"Invalid Value",
            format_user_message("'%s' is not a value of '%s', which is %d bit%s wide. Type one level %s per bit, or "
                                "hexadecimal digits whose number fits; %s stands for four bits.",
                                shown.c_str(), excerpt_for_message(signal).c_str(), width, width == 1 ? "" : "s",
                                observed ? "L, H, u, z or x" : "L, H, u or z",
                                observed ? "an upper-case U, Z or X" : "an upper-case U or Z")};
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
