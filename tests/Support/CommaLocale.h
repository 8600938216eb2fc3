#pragma once

#include <clocale>
#include <string>

// Switches the process to a locale whose decimal point is a comma for the
// lifetime of the object, as a German or French desktop would.
class CommaLocale {
public:
    CommaLocale() : _previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
                _name = name;
                return;
            }
        std::setlocale(LC_ALL, _previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, _previous.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Empty when no such locale is installed.
    const std::string& name() const { return _name; }

private:
    std::string _previous;
    std::string _name;
};
