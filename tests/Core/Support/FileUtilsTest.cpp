/*
 * Checks reading a file whole and asking for its modification time, against real files in a
 * temporary folder that is created before each test and removed after it.
 */
#include "Support/FileUtils.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("tavrion-fileutils-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::string path(const char* name) const { return (_folder / name).string(); }

    std::filesystem::path _folder;
};

TEST_F(FileUtilsTest, ReadsWholeFileInBinary)
{
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // 12 characters. The line ending \r\n and the byte 0xFF must come back unchanged too.
    const std::string content("line 1\r\nline\0 2\n\xFF", 17);
    std::ofstream(path("data.bin"), std::ios::binary) << content;
    EXPECT_EQ(read_text_file(path("data.bin")), content);

    // The unnamed stream creates the file and closes it at the end of the statement.
    std::ofstream(path("empty.txt"), std::ios::binary);
    EXPECT_EQ(read_text_file(path("empty.txt")), "");
}

TEST_F(FileUtilsTest, MissingFile)
{
    const std::string missing = path("missing.ctc");
    try {
        read_text_file(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "File '" + missing + "' does not exist");
    }
    // Unlike reading, asking for the time of a missing file does not throw but gives 0.
    EXPECT_EQ(file_mtime(missing), 0);
    EXPECT_EQ(file_mtime_ns(missing), 0);
}

TEST_F(FileUtilsTest, MtimeOfAFile)
{
    std::ofstream(path("a.txt")) << "x";
    const auto written = std::filesystem::last_write_time(path("a.txt"));
    // The file clock may count from another epoch, so the time is converted to the system clock
    // before it is cut to whole seconds.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(file_mtime(path("a.txt")), seconds.count());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(file_mtime_ns(path("a.txt")), nanoseconds.count());
}
