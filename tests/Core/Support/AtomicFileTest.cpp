#include "Support/AtomicFile.h"
#include "Error.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode)
{
    TempFolder folder;
    std::string path = folder.file("out.txt");

    // More than one internal buffer's worth, so that flushing in the middle counts.
    std::string big(200 * 1024 + 7, 'x');
    big[0] = 'a';
    big.back() = 'z';
    write_file_atomically(path, big);
    EXPECT_EQ(TempFolder::read(path), big);

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    {
        AtomicFile file(path);
        file.write("one ");
        file.write("two\n");
        file.commit();
    }
    EXPECT_EQ(TempFolder::read(path), "one two\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entry_count(), 1u);
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    std::string path = folder.write("keep.txt", "old contents\n");
    {
        AtomicFile file(path);
        file.write("half of the new");
    }
    EXPECT_EQ(TempFolder::read(path), "old contents\n");
    EXPECT_EQ(folder.entry_count(), 1u);
}

// The rename needs only the folder's permission: a file marked read-only is
// refused before anything is written, whoever runs the test (no write bit
// binds the superuser too).
TEST(AtomicFile, AReadOnlyTargetIsRefusedAndKeptWhole)
{
    struct Case {
        mode_t mode;
        bool replaced;
    } cases[] = {{0444, false}, {0400, false}, {0000, false}, {0644, true}, {0600, true}, {0200, true}};
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.write("kept.ctc", "old\n");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::string message;
        try {
            write_file_atomically(path, "new\n");
        } catch (const Error& e) {
            message = e.message;
        }
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(TempFolder::read(path), c.replaced ? "new\n" : "old\n") << std::oct << c.mode;
        EXPECT_EQ(message, c.replaced ? "" : "File '" + path + "' is read-only.") << std::oct << c.mode;
        EXPECT_EQ(folder.entry_count(), 1u) << std::oct << c.mode;
        EXPECT_EQ(file_may_be_replaced(path + ".none"), true);
    }
}

TEST(AtomicFile, ATargetInAMissingFolderCannotBeCreated)
{
    TempFolder folder;
    std::string path = folder.file("missing/out.tv");
    try {
        write_file_atomically(path, "text");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "File '" + path + "' cannot be created.");
    }
    EXPECT_EQ(folder.entry_count(), 0u);
}

TEST(AtomicFile, AFailedRenameNamesTheFileAndRemovesTheTemporary)
{
    // A folder in the target's place: the temporary is written but cannot
    // take the folder's name.
    TempFolder folder;
    std::string path = folder.file("taken");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    try {
        write_file_atomically(path, "text");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message.rfind("Cannot replace file '" + path + "': ", 0), 0u) << e.message;
    }
    EXPECT_EQ(folder.entry_count(), 1u);
}

TEST(AtomicFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // A file-size limit makes the write itself fail (with EFBIG instead of
    // the signal, which is ignored here), as a full disk would.
    TempFolder folder;
    std::string path = folder.write("keep.txt", "old\n");
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string message;
    try {
        write_file_atomically(path, std::string(100 * 1024, 'x'));
    } catch (const Error& e) {
        message = e.message;
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(message.rfind("Cannot write file '" + path + "': ", 0), 0u) << message;
    EXPECT_EQ(TempFolder::read(path), "old\n");
    EXPECT_EQ(folder.entry_count(), 1u);
}
