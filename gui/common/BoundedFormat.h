#pragma once

#include "Error.h"

#include <QString>

#include <cstdarg>
#include <cstddef>

// Formats printf-style, in the C locale, into a buffer of `capacity` bytes
// (a longer result keeps its first capacity - 1 bytes) and decodes the bytes
// as UTF-8. Names of files and parts may hold any character, so a cut never
// splits one: an incomplete character left at the cut is dropped rather than
// shown as a replacement mark. Returns false, with `text` empty, when the C
// library reports a formatting failure.
bool format_bounded_utf8(QString& text, std::size_t capacity, const char* format, va_list args)
    TAVRION_PRINTF(3, 0);

// The same for a message the program makes for the user, as the library
// makes its own (format_user_message): the control bytes and invalid UTF-8
// of the names and file contents it quotes become visible.
bool format_bounded_message(QString& text, std::size_t capacity, const char* format, va_list args)
    TAVRION_PRINTF(3, 0);
