/*
 * Checks when a comment counts as empty, and that its text and layout values are copied and
 * assigned together.
 */
#include "CommentableObject.h"

#include <gtest/gtest.h>

TEST(CommentableObject, EmptyOnlyForTheEmptyText)
{
    CommentableObject object("");
    EXPECT_TRUE(object.comment_is_empty());
    // Blank text still counts as a comment; nothing is trimmed.
    object.set_comment_text(" ");
    EXPECT_FALSE(object.comment_is_empty());

    CommentableObject commented("first line\nsecond line");
    EXPECT_EQ(commented.comment_text(), "first line\nsecond line");
    commented.comment().text() = "";
    EXPECT_TRUE(commented.comment_is_empty());
}

TEST(CommentableObject, CommentCarriesItsLayoutWithACopy)
{
    CommentableObject object("note");
    object.comment().set_double("x", 4);
    CommentableObject copy(object);
    // Both writes go to the copy, so storage shared with the original would show up below as 8 or
    // "changed".
    copy.comment().set_double("x", 8);
    copy.set_comment_text("changed");
    EXPECT_EQ(object.comment().get_double("x"), 4.0);
    EXPECT_EQ(object.comment_text(), "note");
}

TEST(CommentableObject, AssignmentReplacesTheCommentAndKeepsHandedOutLayoutAlive)
{
    CommentableObject uncommented;
    CommentableObject target("old");
    // The reference is taken before the assignment and read after it, so replacing the comment
    // must not free this dict.
    Dict& box = target.comment().add_dict("box");
    box.set_double("w", 3);

    target = uncommented;
    EXPECT_TRUE(target.comment_is_empty());
    EXPECT_TRUE(target.comment().empty());
    EXPECT_EQ(box.get_double("w"), 3.0);

    CommentableObject source("new");
    source.comment().set_double("x", 4);
    uncommented = source;
    EXPECT_EQ(uncommented.comment_text(), "new");
    EXPECT_EQ(uncommented.comment().get_double("x"), 4.0);
}
