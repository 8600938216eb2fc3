#pragma once

#include <cstdint>
#include <string>

// The whole file, read in binary mode. Throws Error "File '...' does not
// exist" when the file's status cannot be read; a file that exists but cannot
// be opened gives the empty text.
std::string read_text_file(const std::string& path);

// Last-modification time in seconds since the epoch; 0 when it cannot be read.
std::int64_t file_mtime(const std::string& path);
// The same at the file system's full resolution, in nanoseconds: two writes
// within one second still compare in order.
std::int64_t file_mtime_ns(const std::string& path);

// One text for every path that names the same file: absolute, without "." and
// ".." steps, with the links of the folders that exist resolved. A file that
// does not exist (yet) still has one.
std::string file_identity(const std::string& path);
