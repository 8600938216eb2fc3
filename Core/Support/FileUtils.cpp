/*
 * Reads files and their metadata from the file system anew on each call and keeps no state in
 * between. The whole-file read raises an Error for a missing file, while the time functions give 0
 * and the identity falls back to a less resolved path.
 */
#include "Support/FileUtils.h"

#include "Error.h"
#include "Support/TextUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

std::string read_text_file(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        throw Error("File '%s' does not exist", path_for_message(path).c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t file_mtime(const std::string& path)
{
    // Integer division drops the fraction: 1'999'999'999 ns gives 1, and the 0 of a failed read
    // stays 0.
    return file_mtime_ns(path) / 1'000'000'000;
}

std::int64_t file_mtime_ns(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return 0;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::string file_identity(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).generic_string();
}
