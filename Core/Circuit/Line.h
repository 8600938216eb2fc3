#pragma once

#include "CommentableObject.h"

#include <string>

// One statement of a circuit file as the builder needs it: where it stood
// (for the builder's own messages) and the comment written above it.
class Line : public CommentableObject {
public:
    Line(int line_number, const std::string& file_path);

    // Counted from 1 within the file that holds the statement.
    int line_number = 0;
    // The file under the path it was opened with, not where a search found it.
    std::string file_path;
};
