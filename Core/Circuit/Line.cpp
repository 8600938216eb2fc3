/*
 * Stores where a statement stood: its line number and file path.
 */
#include "Line.h"

Line::Line(int line_number, const std::string& file_path) : line_number(line_number), file_path(file_path) {}
