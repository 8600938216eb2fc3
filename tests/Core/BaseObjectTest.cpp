#include "BaseObject.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Stands in for a part that keeps a file named after itself.
class FileNamedObject : public BaseObject {
public:
    using BaseObject::BaseObject;

    bool refuse = false;
    std::string seen;

protected:
    void before_rename(const std::string& current_name, const std::string& new_name) override
    {
        seen = current_name + "->" + new_name;
        if (refuse)
            throw Error("Cannot rename the file of '%s'.", current_name.c_str());
    }
};

TEST(BaseObject, IdIsTwoDrawnNumbersInHexSecondFirst)
{
    // Enough seeds that each number comes with its top bits set and clear.
    for (unsigned seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const unsigned first = std::rand();
        const unsigned second = std::rand();
        std::srand(seed);
        const BaseObject drawn("u1");
        EXPECT_EQ(drawn.id(), format_message("%x%x", second, first));
        EXPECT_EQ(BaseObject(drawn).id(), drawn.id());
    }
    std::srand(7);
    BaseObject object("u1");
    EXPECT_EQ(object.id().find_first_not_of("0123456789abcdef"), std::string::npos);

    const std::string old_id = object.id();
    object.new_id();
    EXPECT_NE(object.id(), old_id);
    object.set_id("abc");
    EXPECT_EQ(object.id(), "abc");
    // A drawn id replaces a given one.
    object.new_id();
    EXPECT_EQ(object.id().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(BaseObject, CopyKeepsNameAndIdWithIndependentAttributes)
{
    BaseObject source("u1");
    source.add_dict("pos").set_double("x", 10);
    BaseObject copy(source);
    EXPECT_EQ(copy.name(), "u1");
    EXPECT_EQ(copy.id(), source.id());
    copy.get_dict("pos").set_double("x", 20);
    EXPECT_EQ(source.get_dict("pos").get_double("x"), 10.0);

    // A given id is copied and assigned as its text, and the copy keeps it
    // when the source is given another.
    source.set_id("given");
    BaseObject given_copy(source);
    copy = source;
    source.set_id("other");
    EXPECT_EQ(given_copy.id(), "given");
    EXPECT_EQ(copy.id(), "given");
    copy = BaseObject("u2");
    EXPECT_EQ(copy.id().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(copy.name(), "u2");
}

TEST(BaseObject, RenameAsksTheObjectFirstAndAVetoKeepsTheOldName)
{
    FileNamedObject object("gal1");
    object.set_name("gal2");
    EXPECT_EQ(object.seen, "gal1->gal2");
    EXPECT_EQ(object.name(), "gal2");

    object.refuse = true;
    try {
        object.set_name("gal3");
        ADD_FAILURE() << "no Error thrown";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Cannot rename the file of 'gal2'.");
    }
    EXPECT_EQ(object.name(), "gal2");
}
