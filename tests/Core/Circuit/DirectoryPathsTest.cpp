/*
 * Checks the helpers that work on slash-separated paths: one cuts the file name off a path, the
 * other two must agree on whether a path lies in a directory and what remains of it there.
 */
#include "Circuit/DirectoryPaths.h"

#include <gtest/gtest.h>

TEST(DirectoryPathsTest, DirectoryPart)
{
    EXPECT_EQ(directory_part("C:/w/top.ctc"), "C:/w");
    EXPECT_EQ(directory_part("lib/sub.ctc"), "lib");
    // The root's slash is kept, which tells it apart from a path with no directory part.
    EXPECT_EQ(directory_part("/top.ctc"), "/");
    EXPECT_EQ(directory_part("top.ctc"), "");
    EXPECT_EQ(directory_part(""), "");
}

TEST(DirectoryPathsTest, RelativeToDirectory)
{
    struct Case {
        const char* path;
        const char* directory;
        bool inside;
        const char* relative;
    };
    // Whole path steps are compared, so /wx/lib is not inside /w. Doubled slashes and a leading ./
    // do not hinder a match, and a path outside comes back unchanged.
    const Case cases[] = {
        {"C:/w/lib", "C:/w", true, "lib"},
        {"C:/w", "C:/w", true, "./"},
        {"C:/w/", "C:/w", true, "./"},
        {"D:/parts", "C:/w", false, "D:/parts"},
        {"/wx/lib", "/w", false, "/wx/lib"},
        {"/w/lib/deep/", "/w", true, "lib/deep/"},
        {"/w//lib", "/w/", true, "lib"},
        {"/w/lib", "w", false, "/w/lib"},
        {"w/lib", "/w", false, "w/lib"},
        {"./w/lib", "w", true, "lib"},
        {"/lib", "/", true, "lib"},
        {"lib", "/", false, "lib"},
        {"/w", "/w/lib", false, "/w"},
        {"lib", "", true, "lib"},
        {"../lib/", "", true, "../lib/"},
        {"", "", true, "./"},
        {"/abs/lib", "", false, "/abs/lib"},
        {"C:/parts", "", false, "C:/parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in '" + c.directory + "'");
        EXPECT_EQ(is_inside_directory(c.path, c.directory), c.inside);
        EXPECT_EQ(relative_to_directory(c.path, c.directory), c.relative);
    }
}
