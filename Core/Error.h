#pragma once

#include <cstdarg>
#include <string>

#define TAVRION_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// The one exception type of the system. It is a plain copyable value (no
// std::exception base) so it can travel between threads by value; the message
// is complete and meant for the user as it stands (format_user_message).
class Error {
public:
    static constexpr std::size_t max_message_length = 2047;

    Error() = default;
    explicit Error(const char* format, ...) TAVRION_PRINTF(2, 3);

    std::string message;

protected:
    struct NoMessage {};
    explicit Error(NoMessage) {}
};

// A failure at a position in a source text (the logic-program compiler). The
// base message stays empty on purpose: handlers catch this kind and read `text`.
class ErrorWithPos : public Error {
public:
    ErrorWithPos(int line, int column, const char* format, ...) TAVRION_PRINTF(4, 5);

    std::string text;
    int line = 0;
    int column = 0;
};

class PortNotFound : public Error {
public:
    explicit PortNotFound(const std::string& name);

    std::string port_name;
};

class PortDeleted : public Error {
public:
    PortDeleted();
};

// Formats printf-style into the bounded buffer every message of the system
// uses; a longer text is cut where no UTF-8 character is left incomplete.
std::string format_message(const char* format, ...) TAVRION_PRINTF(1, 2);
std::string format_message_v(const char* format, va_list args) TAVRION_PRINTF(1, 0);

// The same for a text shown to the user (an Error, a log line): the control
// bytes and invalid UTF-8 of the names and file contents it quotes become
// visible (visible_message), and it is cut to the limit again. Texts are
// escaped where they are made, so no printer and no box needs to, and one
// made of others' messages leaves theirs as they were.
std::string format_user_message(const char* format, ...) TAVRION_PRINTF(1, 2);
std::string format_user_message_v(const char* format, va_list args) TAVRION_PRINTF(1, 0);
