/*
 * Checks the helpers for relative paths and wildcard matching, which are given plain text here,
 * and the one that hides a file, which needs a real file on disk.
 */
#include "Support/FileSystemHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileSystemHelpers, RelativePath)
{
    // The leading components that both paths share are dropped, each one left in the base becomes
    // "..", and the rest of the target follows. From "/a/c" to "/a/b/x.tv" the shared part is
    // "/a", c turns into "..", and the result is "../b/x.tv".
    struct Case {
        const char* target;
        const char* base;
        const char* expected;
    } cases[] = {
        {"/a/b/x.tv", "/a/c", "../b/x.tv"},
        {"/a/b/x.tv", "/a", "b/x.tv"},
        {"/a/b", "/a/b", ""},
        {"/a/b/x.tv", "/a/c/", "../../b/x.tv"},   // a trailing separator adds a "." component
        {"/A/b", "/a", "../A/b"},                 // letter case counts
        {"/wx/lib.ctc", "/w", "../wx/lib.ctc"},   // no character-prefix confusion
        {"\\a\\b\\x.tv", "\\a\\c", "../b/x.tv"},  // both separators split
        {"/a/b", "\\a", "../../a/b"},             // roots written differently differ
        {"lib/x.ctc", "/w", "../../lib/x.ctc"},   // no shared root: climb out of the whole base
        {"lib/x.ctc", "", "lib/x.ctc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relative_path(c.target, c.base), c.expected) << c.target << " from " << c.base;
}

TEST(FileSystemHelpers, MatchesWildcard)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*", "anything", true},   {"*", "", true},           {"c?", "c1", true},
        {"c?", "c12", false},      {"C*", "clk_net", true},   {"*net", "clk_NET", true},
        {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false}, {"", "", true},
        {"", "a", false},          {"u?.*", "u1.q", true},    {"*x*", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches_wildcard(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;

    // Many stars against a long text must not take exponential time.
    EXPECT_FALSE(matches_wildcard(std::string(50, '*') + "b", std::string(100000, 'a')));
}

TEST(FileSystemHelpers, HiddenFileBecomesWritable)
{
    // mkstemp overwrites the X characters with the name it chose, so this has to be a writable
    // array and not a pointer to a literal.
    char path[] = "/tmp/.tavrion-hidden-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Taking the write bit away first makes the check below prove that make_file_hidden sets it.
    chmod(path, 0444);
    make_file_hidden(path);
    struct stat status {};
    ASSERT_EQ(stat(path, &status), 0);
    EXPECT_TRUE(status.st_mode & S_IWUSR);
    std::remove(path);
}
