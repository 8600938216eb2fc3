#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The readers take paths, so every target writes its input into files of a
// folder of its own process (workers of one run must not share files). The
// folder lies in memory when the system offers /dev/shm and goes at exit.
class FuzzFiles {
public:
    // The one folder of this process, made on first use.
    static FuzzFiles& instance();

    FuzzFiles(const FuzzFiles&) = delete;
    FuzzFiles& operator=(const FuzzFiles&) = delete;
    ~FuzzFiles();

    const std::string& folder() const { return _folder; }
    std::string path(const std::string& name) const { return _folder + "/" + name; }
    // Writes the bytes as they are and returns the file's path.
    std::string write(const std::string& name, std::string_view contents) const;

private:
    FuzzFiles();

    std::string _folder;
};

// The fuzz input cut at the separator line "\n%%\n" into at most `count`
// parts (the last one keeps any further separators); missing parts are empty.
std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size, std::size_t count);

// Sends standard output to /dev/null: the run under test prints, the fuzzer
// reports on standard error.
void silence_standard_output();
