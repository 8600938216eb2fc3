#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// A fresh temporary folder for the circuit files of one test, removed with
// everything in it at the end.
class CircuitFiles {
public:
    CircuitFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrion-ctc-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        _folder = pattern;
    }
    ~CircuitFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    CircuitFiles(const CircuitFiles&) = delete;
    CircuitFiles& operator=(const CircuitFiles&) = delete;

    const std::string& folder() const { return _folder; }
    std::string path(const std::string& relative) const { return _folder + "/" + relative; }

    // Writes the text as it stands (no line-feed translation) and gives the
    // file's full path; missing folders are created.
    std::string write(const std::string& relative, const std::string& text) const
    {
        const std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }

private:
    std::string _folder;
};
