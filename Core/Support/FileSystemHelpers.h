#pragma once

#include <string>

// Shell-style match of a name against a pattern: "*" stands for any run of
// characters, "?" for one; letter case does not matter.
bool matches_wildcard(const std::string& pattern, const std::string& text);

// Marks a snapshot file as hidden. A file here is hidden by its leading dot,
// which the snapshot names already carry; what remains of hiding is that the
// file's old attributes are replaced, so a read-only file becomes writable and
// the next snapshot can overwrite it.
void make_file_hidden(const std::string& path);

// The target written relative to the base folder, compared component by
// component ("/" and "\" both separate; a separator at the end adds a "."
// component): one ".." for every base component the two do not share, then
// the target's remaining components, joined with "/". Equal paths give "".
std::string relative_path(const std::string& target, const std::string& base);
