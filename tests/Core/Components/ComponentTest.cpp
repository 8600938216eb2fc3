/*
 * Tests what the Component base gives its parts: ports and their lookup, change notices, parameter
 * texts, copying, and reports to a log sink. The Part model records what reaches it, so the tests
 * can compare notices as plain text. Several tests deal with lifetime: a port may be listed by the
 * component that made it, by one that adopted it and by a net, and each listing must go when its
 * partner is destroyed. Reports travel from a part to the sink of its parent, so a part without a
 * parent stays silent.
 */
#include "Components/Component.h"

#include "Components/CPUs/MOS6502/MOS6502.h"
#include "Components/Chips/DM74LS374.h"
#include "Components/D_flip_flop.h"
#include "Components/Inv.h"
#include "Core/ValuePrint.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Three inputs and an output, and what it saw.
class Part : public Component {
public:
    // The ports are created in the order the members are declared, a, b, c, q, and the warnings
    // about unconnected inputs follow that order.
    explicit Part(const std::string& name, const std::string& type = "Part")
        : Component(type, name, nullptr)
        , a(create_pin(PortDirection::Input, "a"))
        , b(create_pin(PortDirection::Input, "b"))
        , c(create_port(1, PortDirection::Input, "c"))
        , q(create_pin(PortDirection::Output, "q"))
    {
    }

    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    // Counts the calls only, so a test can tell that setting parameters applies them once.
    void apply_parameters() override { ++applied; }
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override
    {
        // One entry reads port:old>new@time, for example a:u>H@5.
        changes.push_back(port->get_name() + ":" + old_value.to_string() + ">" + new_value.to_string() + "@"
                          + std::to_string(time));
    }

    Port* a;
    Port* b;
    Port* c;
    Port* q;
    int applied = 0;
    std::vector<std::string> changes;
};

}

TEST(ComponentTest, InputChangesReachTheComponent)
{
    Part part("u1");
    part.a->set_value(Value("H", 0), 5);
    part.q->set_value(Value("H", 0), 5);
    // Driving H onto a port that is already H is no change, so it adds no entry.
    part.a->set_value(Value("H", 0), 6);
    EXPECT_EQ(part.changes, (std::vector<std::string>{"a:u>H@5"})) << "outputs are not subscribed";
    // Removing the port ends its notices but does not destroy it, since it is still driven
    // afterwards.
    part.remove_port(part.a);
    part.a->set_value(Value("L", 0), 7);
    EXPECT_EQ(part.changes.size(), 1u) << "a removed input no longer reports";
    EXPECT_FALSE(part.has_port(part.a));
}

TEST(ComponentTest, TypeNameIsNormalisedAndPortsAreFoundByNameIdAndKind)
{
    Part part("u1", "SN74x273");
    EXPECT_EQ(part.get_type(), "74x273");
    // The constructor drops the maker prefix, whereas set_type stores the text as given.
    part.set_type("SN74x273");
    EXPECT_EQ(part.get_type(), "SN74x273");
    EXPECT_EQ(part.find_port("c"), part.c);
    EXPECT_EQ(part.find_pin("a"), part.a);
    EXPECT_EQ(part.find_pin("c"), nullptr) << "c was made as a one-bit port, not as a pin";
    EXPECT_EQ(part.find_port("x"), nullptr);
    EXPECT_EQ(part.count_ports_with_id(part.b->id()), 1);
    // Names need not be unique, so renaming b to a leaves two ports called a.
    part.b->set_name("a");
    EXPECT_EQ(part.count_ports_named("a"), 2);
    EXPECT_EQ(part.find_port("a"), part.a) << "the first match";
    EXPECT_FALSE(part.has_port_named("b"));
}

TEST(ComponentTest, ParametersText)
{
    Part part("u1");
    part.set_parameters(ParaMap("(delay=10,size=4)"));
    EXPECT_EQ(part.applied, 1);
    EXPECT_EQ(part.get_parameters_text(), "(delay=10,size=4)");
    // Entries equal to the given defaults drop out: delay=10 matches, which leaves size=4.
    EXPECT_EQ(part.get_nondefault_parameters_text(ParaMap("(delay=10)")), "(size=4)");
    EXPECT_EQ(part.get_name_with_parameters(), "u1(delay=10,size=4)");
}

TEST(ComponentTest, CopyHasFreshPortsInTheSameOrder)
{
    struct Copyable : Component {
        Copyable()
            : Component("Copyable", "u1", nullptr)
        {
            create_pin(PortDirection::Input, "a");
            create_port(4, PortDirection::Output, "d")->ztr_off();
        }
        // The tagged base constructor does the copying. Without this constructor the type could
        // not be copied, as Component's ordinary copy is not available.
        Copyable(const Copyable& source) : Component(CopyOf{}, source) {}
        void evaluate(int) override {}
        std::vector<std::string> parameter_names() const override { return {}; }
        void apply_parameters() override {}
    };
    Holder holder("top");
    Copyable part;
    part.set_comment_text("note");
    part.set_parent(&holder);
    part.get_parameters()["delay"] = "3";
    Net net("n", 1);
    // The source port gets a net and a value first; otherwise finding neither on the copy would
    // prove nothing.
    net.add_port(part.get_ports()[0], NetSide::Outside);
    part.get_ports()[0]->set_value(Value("H", 0), 1);

    const Copyable copy(part);
    ASSERT_EQ(copy.get_ports().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Port* original = part.get_ports()[i];
        const Port* made = copy.get_ports()[i];
        EXPECT_NE(made, original);
        EXPECT_EQ(made->get_name(), original->get_name());
        EXPECT_EQ(made->width(), original->width());
        EXPECT_EQ(made->get_ztr(), original->get_ztr());
        EXPECT_EQ(made->get_net(NetSide::Outside), nullptr);
        EXPECT_EQ(made->size(), 0u);
    }
    EXPECT_EQ(copy.get_name(), "u1");
    // The id is copied too, so it cannot tell the copy from its source.
    EXPECT_EQ(copy.id(), part.id());
    EXPECT_EQ(copy.comment_text(), "note");
    EXPECT_EQ(copy.get_parent(), &holder);
    EXPECT_EQ(copy.get_parameters_text(), "(delay=3)");
}

// Only a circuit copies itself; no part model can be copied from outside,
// where a copy would share its pins with the source.
static_assert(!std::is_copy_constructible_v<Inv> && !std::is_copy_assignable_v<Inv>);
static_assert(!std::is_copy_constructible_v<D_flip_flop>);
static_assert(!std::is_copy_constructible_v<DM74LS374>);
static_assert(!std::is_copy_constructible_v<MOS6502>);

TEST(ComponentTest, DestructionTakesPortsOutOfNetsAndAdoptedPortsOutOfTheAdopter)
{
    Net net("n", 1);
    Holder chip("chip");
    auto part = std::make_unique<Part>("inner");
    net.add_port(part->a, NetSide::Outside);
    // The adopter lists the very same port objects under new names; it does not get copies.
    chip.add_renamed_port(part->q, "out");
    chip.add_renamed_port_virtual(part->b, "in");
    // Without the maker's listing the adopter's is the port's only one, and
    // the port's end still reaches it.
    part->remove_port(part->q);
    // Ends the ports along with their maker. The net and the adopter both outlive them and would
    // otherwise be left with dangling pointers.
    part.reset();
    EXPECT_TRUE(net.get_ports().empty());
    EXPECT_TRUE(chip.get_ports().empty());
}

TEST(ComponentTest, AdopterLeavesAdoptedPortsWhenDestroyed)
{
    // Declared outside the block, so the part and its port are still alive when the adopter goes.
    Part part("inner");
    Net net("n", 1);
    {
        Holder chip("chip");
        chip.add_renamed_port(part.a, "in");
        net.add_port(part.a, NetSide::Outside);
    }
    EXPECT_TRUE(net.get_ports().empty()) << "the adopter took the port out of its net";
    part.a->set_value(Value("H", 0), 1);
    EXPECT_EQ(part.changes.size(), 1u) << "the maker still hears its input; the adopter is gone";
}

TEST(ComponentTest, NullPortIsAnInternalError)
{
    struct Adder : Holder {
        Adder() : Holder("h") {}
        void add_null() { _add_port(nullptr); }
    } holder;
    try {
        holder.add_null();
        FAIL() << "a null port was added";
    } catch (const Error& error) {
        EXPECT_NE(error.message.find("null port"), std::string::npos) << error.message;
        // The message also names the source file where the null was caught.
        EXPECT_NE(error.message.find("Component.cpp:"), std::string::npos) << error.message;
    }
}

TEST(ComponentTest, ReportsGoToTheSinkWithTheirPrefix)
{
    LineLog log;
    Holder top("Root", &log);
    // The percent sign in the name must come out as it stands and not be taken for a format
    // directive.
    Part part("u1%s", "DM74LS00");
    // There is no parent yet and so no sink; this report vanishes, which is why six reports leave
    // five lines.
    part.report(LogLevel::Error, "dropped without a sink %d", 1);
    part.set_parent(&top);
    part.report(LogLevel::Info, "plain %d%%", 5);
    part.report(LogLevel::Warning, "%s", "warned");
    // A level of 7 is printed as ERROR.
    part.report(static_cast<LogLevel>(7), "odd level");
    // The time is given in ns and printed in a fitting unit: 1500 becomes 1.5 us.
    part.report_at(LogLevel::Error, 1500, "at %s", "time");
    part.report(LogLevel::Info, "%s", std::string(3000, 'x').c_str());
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "[u1%s(74LS00) in Root | INFO] plain 5%");
    EXPECT_EQ(log.lines[1], "[u1%s(74LS00) in Root | WARNING] warned");
    EXPECT_EQ(log.lines[2], "[u1%s(74LS00) in Root | ERROR] odd level");
    EXPECT_EQ(log.lines[3], "[u1%s(74LS00) in Root | T=1.5 us | ERROR] at time");
    // The 3000 characters are cut so that the whole line, prefix included, is 2047 long.
    EXPECT_EQ(log.lines[4].size(), 2047u);
    EXPECT_EQ(log.levels[1], LogLevel::Warning);
    // A component at the top has its own sink, and a dash stands for the missing parent.
    top.report(LogLevel::Info, "root");
    EXPECT_EQ(log.lines.back(), "[Root(Holder) in - | INFO] root");
}

TEST(ComponentTest, ReportsShowTheBytesOfNamesAndQuotedTextsEscaped)
{
    // Names and file names come from files; none of their bytes reaches a
    // terminal or a view as it is. The sink's own colours are added later.
    LineLog log;
    Holder top("Root\x1b[2J", &log);
    Part part("u\x07");
    part.set_parent(&top);
    part.report(LogLevel::Error, "Cannot find the specified file '%s'.", "\x1b]0;x\x07\xff");
    // Unlike the control bytes in names and arguments, a line feed in the message's own format
    // text is kept.
    part.report_at(LogLevel::Info, 5, "two\nlines");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[u\\x07(Part) in Root\\x1b[2J | ERROR] Cannot find the specified file "
                             "'\\x1b]0;x\\x07\\xff'.",
                             "[u\\x07(Part) in Root\\x1b[2J | T=5 ns | INFO] two\nlines",
                         }));
}

TEST(ComponentTest, WarnsAboutEachUnconnectedInput)
{
    LineLog log;
    Holder top("Root", &log);
    Part part("u1");
    part.set_parent(&top);
    Net net("n", 1);
    // Only b is connected. The warnings then name a and c, but not the output q, which is
    // unconnected as well.
    net.add_port(part.b, NetSide::Outside);
    part.warn_unconnected_inputs();
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[u1(Part) in Root | WARNING] Input port 'a' of component 'Part'/'u1' is not connected.",
                             "[u1(Part) in Root | WARNING] Input port 'c' of component 'Part'/'u1' is not connected.",
                         }));
}

TEST(ComponentTest, ResetClearsOwnPortHistories)
{
    Part part("u1");
    // An input and an output both get a history, so clearing just one kind would be noticed.
    part.a->set_value(Value("H", 0), 1);
    part.q->set_value(Value("H", 0), 1);
    part.reset();
    EXPECT_EQ(part.a->size(), 0u);
    EXPECT_EQ(part.q->size(), 0u);
}
