#include "Support/AtomicFile.h"
#include "Error.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A link to a file in another folder, directly or through a second link:
// the file it names takes the bytes and keeps its mode, the link stays as
// the user made it, and no temporary is left in either folder. A read-only
// file at the end of the chain is refused as the file itself would be.
TEST(AtomicFile, AWriteThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string target = folder.write("lib/adder4.ctc", "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_directories(folder.file("work"));
    fs::create_symlink("../lib/adder4.ctc", folder.file("work/adder4.ctc"));
    fs::create_symlink(folder.file("work/adder4.ctc"), folder.file("work/chain.ctc"));
    const auto count = [](const std::string& path) {
        return std::distance(fs::directory_iterator(path), fs::directory_iterator());
    };
    for (const char* link : {"work/adder4.ctc", "work/chain.ctc"}) {
        const std::string path = folder.file(link);
        const fs::path text = fs::read_symlink(path);
        write_file_atomically(path, std::string("new through ") + link);
        EXPECT_EQ(TempFolder::read(target), std::string("new through ") + link);
        EXPECT_EQ(fs::read_symlink(path), text) << link;
        struct stat info;
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << link;
        EXPECT_EQ(count(folder.file("lib")), 1) << link;
        EXPECT_EQ(count(folder.file("work")), 2) << link;
    }

    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const std::string link = folder.file("work/adder4.ctc");
    EXPECT_FALSE(file_may_be_replaced(link));
    try {
        write_file_atomically(link, "refused");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "File '" + link + "' (a link to '" + folder.file("work/../lib/adder4.ctc")
                                 + "') is read-only.");
    }
    EXPECT_EQ(TempFolder::read(target), "new through work/chain.ctc");
}

// A link to nothing, round in a loop, or to something other than a plain
// file names no file the user meant: it is refused with a message that says
// so, nothing is made where it points, and the link stays. So is a link to a
// file in a folder no one may write into.
TEST(AtomicFile, ALinkThatLeadsToNoWritableFileIsRefusedAndKept)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string base = folder.path() + "/";
    fs::create_symlink("missing/adder4.ctc", base + "dangling.ctc");
    fs::create_symlink("gone.ctc", base + "gone-link.ctc");
    fs::create_symlink("b.ctc", base + "a.ctc");
    fs::create_symlink("a.ctc", base + "b.ctc");
    fs::create_symlink("self.ctc", base + "self.ctc");
    fs::create_directories(base + "lib");
    fs::create_symlink("lib", base + "folder.ctc");
    fs::create_symlink("/dev/null", base + "device.ctc");
    const bool proc_unwritable = access("/proc/self", W_OK) != 0 && access("/proc/self/comm", F_OK) == 0;
    if (proc_unwritable)
        fs::create_symlink("/proc/self/comm", base + "closed.ctc");
    struct Case {
        const char* link;
        std::string message;
        bool may_be_replaced;
    } cases[] = {
        {"dangling.ctc",
         "File '" + base + "dangling.ctc' is a link to '" + base + "missing/adder4.ctc', which does not exist.", false},
        {"gone-link.ctc", "File '" + base + "gone-link.ctc' is a link to '" + base + "gone.ctc', which does not exist.",
         false},
        {"a.ctc", "File '" + base + "a.ctc' is a link that leads round in a loop.", false},
        {"self.ctc", "File '" + base + "self.ctc' is a link that leads round in a loop.", false},
        {"folder.ctc", "File '" + base + "folder.ctc' is a link to '" + base + "lib', which is no plain file.", true},
        {"device.ctc", "File '" + base + "device.ctc' is a link to '/dev/null', which is no plain file.", true},
        {"closed.ctc", "File '" + base + "closed.ctc' (a link to '/proc/self/comm') cannot be created.", true},
    };
    const std::size_t entries = folder.entry_count();
    for (const Case& c : cases) {
        const std::string path = base + c.link;
        if (!fs::is_symlink(path))
            continue;
        const fs::path text = fs::read_symlink(path);
        std::string message;
        try {
            write_file_atomically(path, "new\n");
        } catch (const Error& e) {
            message = e.message;
        }
        EXPECT_EQ(message, c.message) << c.link;
        EXPECT_EQ(fs::read_symlink(path), text) << c.link;
        EXPECT_EQ(file_may_be_replaced(path), c.may_be_replaced) << c.link;
    }
    EXPECT_EQ(folder.entry_count(), entries);
    EXPECT_EQ(std::distance(fs::directory_iterator(base + "lib"), fs::directory_iterator()), 0);
}
