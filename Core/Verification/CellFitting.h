#pragma once

#include <string>

// How the verifier turns the cell texts of a test sequence into exactly what
// it drives onto, or compares with, a port of a given width.

// Input cells: trimmed; hex digits anywhere expand the whole text; a longer
// text keeps its last `width` levels; a shorter one is filled at the front
// with L, or with U when it holds an undefined-like level (u, z, x, p, n).
std::string fit_input_text(std::string text, int width);

// Expected cells: hex digits (and U, P, N, Z, X) expand; a longer text keeps
// its last `width` levels. A shorter one stays as it is, so that it can only
// match as the lone wildcard "x".
std::string fit_expected_text(const std::string& text, int width);
