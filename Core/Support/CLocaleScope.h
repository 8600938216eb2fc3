#pragma once

#include <locale.h>

// Switches the calling thread to the C locale for the lifetime of the object.
// Numbers in files and on screen must read and print the same whatever locale
// the user's desktop sets (a comma decimal point would break "1.5 us"), and a
// per-thread switch leaves the rest of the process alone.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();

    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t _previous;
};
