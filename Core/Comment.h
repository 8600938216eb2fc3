#pragma once

#include "Dict.h"

#include <string>

// A free-text annotation, attached to an object or standing alone in a
// circuit. The inherited Dict holds the GUI's layout of the comment box.
class Comment : public Dict {
public:
    explicit Comment(const std::string& text = std::string()) : _text(text) {}

    const std::string& text() const { return _text; }
    std::string& text() { return _text; }
    void set_text(const std::string& text) { _text = text; }

private:
    std::string _text;
};
