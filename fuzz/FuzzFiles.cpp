/*
 * Gives fuzz targets a private folder for their input files and cuts one input into several texts.
 * The folder is made when the instance is first asked for and removed by its destructor at normal
 * exit.
 */
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

FuzzFiles& FuzzFiles::instance()
{
    static FuzzFiles files;
    return files;
}

FuzzFiles::FuzzFiles()
{
    std::error_code error;
    // The error_code overload makes a failed lookup count as no directory instead of throwing.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tavrion-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("tavrion fuzz: cannot create a temporary folder");
        std::abort();
    }
    _folder = pattern;
}

FuzzFiles::~FuzzFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

std::string FuzzFiles::write(const std::string& name, std::string_view contents) const
{
    const std::string file = path(name);
    // The temporary stream closes at the end of this statement, so the bytes are flushed before a
    // reader gets the path.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(contents.data(), std::streamsize(contents.size()));
    return file;
}

std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    static constexpr std::string_view separator = "\n%%\n";
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + separator.size());
    }
    // With count 2, "a\n%%\nb\n%%\nc" gives "a" and "b\n%%\nc". The views point into the caller's
    // data and must not outlive it.
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

void silence_standard_output()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::perror("tavrion fuzz: cannot silence standard output");
}
