#pragma once

#include <string>

// Path texts as circuit files write them: "/" separates components, a leading
// "/" or a drive such as "C:" makes a path absolute. Nothing here touches the
// file system.

// The folder part of a file path ("C:/w" for "C:/w/top.ctc", "" for "top.ctc").
std::string directory_part(const std::string& path);

// Whether the path lies in the directory or below it, comparing whole path
// components, so that "/wx/lib" is not inside "/w". The empty directory (a
// file without a folder part) holds every relative path and no absolute one.
bool is_inside_directory(const std::string& path, const std::string& directory);

// The path written relative to the directory when it lies inside it ("lib"
// for "C:/w/lib" in "C:/w", "./" for the directory itself); any other path
// comes back as written.
std::string relative_to_directory(const std::string& path, const std::string& directory);
