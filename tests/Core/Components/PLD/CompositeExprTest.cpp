/*
 * Checks how an operator node combines, counts, queries and prints its children, using small trees
 * built by hand. The leaves are mostly probes that return a fixed level and append each question
 * to a list shared by the fixture, so a test can compare the order of the visits and see where
 * they stop. Nodes refer to their children by raw pointer, while the fixture owns the nodes of a
 * test and frees them together. The shared list grows throughout a test, so it has to be compared
 * or cleared before later questions add to it.
 */
#include "Components/PLD/CompositeExpr.h"
#include "Components/PLD/ConstantExpr.h"

#include "Error.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A leaf with a fixed level that records how it is asked, so that a test can
// see the order in which a node visits its children and where it stops.
class ProbeExpr : public LogicExpression {
public:
    explicit ProbeExpr(char level_, std::vector<std::string>* calls_ = nullptr,
                       std::string name_ = "probe")
        : level(level_), calls(calls_), name(std::move(name_))
    {
    }

    // The time is ignored: a probe has the same level at any time, so a result depends on the
    // operator alone.
    Value value(int) const override
    {
        _note("value");
        return Value(level, 1);
    }
    bool depends_on_port(const Port* port) const override
    {
        _note("port");
        return port == reads;
    }
    bool is_constant() const override
    {
        _note("constant");
        return constant;
    }
    void check_resolved() const override
    {
        _note("check");
        if (!resolved)
            throw Error("%s is unresolved", name.c_str());
    }
    int product_term_count() const override { return 1; }
    void print(int) const override { TLog("%s: %c", name.c_str(), level); }

    char level;
    std::vector<std::string>* calls;
    std::string name;
    // Compared by address and not dereferenced. Left null, the probe answers false for a real
    // port.
    const Port* reads = nullptr;
    bool constant = false;
    bool resolved = true;

private:
    // The overridden methods are const, so this one must be too. It can still add to the list
    // because the probe holds a pointer to it; with no list it records nothing.
    void _note(const char* what) const
    {
        if (calls)
            calls->push_back(name + "." + what);
    }
};

// Owns the nodes of one test, as the device does for a program.
class CompositeExprTest : public testing::Test {
protected:
    ProbeExpr* probe(char level, const std::string& name = "probe")
    {
        return _own(std::make_unique<ProbeExpr>(level, &calls, name));
    }
    CompositeExpr* node(EqOperator op, std::vector<LogicExpression*> children = {})
    {
        return _own(std::make_unique<CompositeExpr>(op, std::move(children)));
    }
    // For leaves built without arguments, such as Vcc and Gnd, which record no calls.
    template <typename T>
    T* leaf()
    {
        return _own(std::make_unique<T>());
    }

    // Declared before the nodes, so it is destroyed after the probes that point to it.
    std::vector<std::string> calls;

private:
    template <typename T>
    T* _own(std::unique_ptr<T> node)
    {
        // The raw pointer must be taken first, because the move leaves the unique_ptr null. It
        // stays valid when the vector grows, since only the owning pointers are moved.
        T* raw = node.get();
        nodes.push_back(std::move(node));
        return raw;
    }

    std::vector<std::unique_ptr<LogicExpression>> nodes;
};

struct LevelCase {
    EqOperator op;
    std::string children; // one level per child
    const char* expected;
};

TEST_F(CompositeExprTest, CombinesTheChildrenByItsOperator)
{
    // L decides an AND and H decides an OR even beside an undefined u. Without children the
    // results are H and L, the levels that leave the other operands unchanged. A z beside H gives
    // H under AND and beside L gives L under OR; Invert turns it into L, and Identity passes it on
    // unaltered.
    const LevelCase cases[] = {
        {EqOperator::AND, "Hu", "u"},   {EqOperator::AND, "uL", "L"},  {EqOperator::AND, "HH", "H"},
        {EqOperator::AND, "Hz", "H"},   {EqOperator::AND, "", "H"},    {EqOperator::OR, "Hu", "H"},
        {EqOperator::OR, "Lu", "u"},    {EqOperator::OR, "Lz", "L"},   {EqOperator::OR, "", "L"},
        {EqOperator::OR, "LLLH", "H"},  {EqOperator::Invert, "H", "L"}, {EqOperator::Invert, "u", "u"},
        {EqOperator::Invert, "z", "L"}, {EqOperator::Identity, "z", "z"},
    };
    for (const LevelCase& c : cases) {
        CompositeExpr* composite = node(c.op);
        for (char level : c.children)
            composite->add_child(probe(level));
        EXPECT_EQ(composite->value(3).to_string(), c.expected)
            << "operator " << static_cast<int>(c.op) << " over " << c.children;
    }
}

TEST_F(CompositeExprTest, RefusesAMalformedSingleChildNode)
{
    struct {
        EqOperator op;
        int children;
        const char* message;
    } const cases[] = {
        {EqOperator::Invert, 2, "Malformed Invert CompositeExpr: expecting 1 argument, not 2."},
        {EqOperator::Invert, 0, "Malformed Invert CompositeExpr: expecting 1 argument, not 0."},
        {EqOperator::Identity, 3, "Malformed Identity CompositeExpr: expecting 1 argument, not 3."},
    };
    for (const auto& c : cases) {
        CompositeExpr* composite = node(c.op);
        for (int i = 0; i < c.children; ++i)
            composite->add_child(probe('H'));
        try {
            // The number of children is checked on evaluation. Building the malformed node, also
            // with no child, raises nothing.
            composite->value(0);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST_F(CompositeExprTest, ReportsAnInvalidOperatorAndGivesAnEmptyValue)
{
    // Code 0 has a name of its own, whereas 7 lies outside the known operators and gets the
    // general text. Both are reported as a diagnostic and not thrown, so evaluation goes on with
    // an empty value.
    const std::pair<int, const char*> cases[] = {
        {0, "*** ERROR: Attempt to get the value of an EqNode with op='INVALID' at t=5 \n"},
        {7, "*** ERROR: Attempt to get the value of an EqNode with op='Illegal EqOperator' at t=5 \n"},
    };
    for (const auto& [code, line] : cases) {
        CompositeExpr* composite = node(static_cast<EqOperator>(code), {probe('H')});
        CapturedDiagnostics diagnostics;
        Value v = composite->value(5);
        EXPECT_EQ(diagnostics.text(), line);
        // Width 0 marks the empty value; a proper level here has width 1.
        EXPECT_EQ(v.width(), 0) << "code " << code;
    }
}

TEST_F(CompositeExprTest, CountsTheProductsOfASum)
{
    LogicExpression* a = probe('H');
    LogicExpression* b = probe('H');
    // An OR adds up the counts of its children, here 1 for the AND and 1 for the leaf. An AND
    // counts as one product even when it contains a sum, as the next line shows.
    EXPECT_EQ(node(EqOperator::OR, {node(EqOperator::AND, {a, b}), a})->product_term_count(), 2);
    EXPECT_EQ(node(EqOperator::AND, {node(EqOperator::OR, {a, b}), a})->product_term_count(), 1);
    // The nested OR contributes its own two products: 1 + 1 + 2 = 4.
    EXPECT_EQ(node(EqOperator::OR, {node(EqOperator::AND, {a, b}), a, node(EqOperator::OR, {a, b})})
                  ->product_term_count(),
              4);
    // An inverted sum counts as one term; the two products below it are not added.
    EXPECT_EQ(node(EqOperator::Invert, {node(EqOperator::OR, {a, b})})->product_term_count(), 1);
    EXPECT_EQ(node(EqOperator::OR)->product_term_count(), 0);
    EXPECT_EQ(leaf<Gnd>()->product_term_count(), 1);
}

TEST_F(CompositeExprTest, IsConstantOnlyWhenEveryChildIs)
{
    EXPECT_TRUE(node(EqOperator::AND, {leaf<Vcc>(), leaf<Gnd>()})->is_constant());
    EXPECT_FALSE(node(EqOperator::AND, {leaf<Vcc>(), probe('H')})->is_constant());
    // With no child there is none to deny it, so an empty node counts as constant.
    EXPECT_TRUE(node(EqOperator::OR)->is_constant());

    ProbeExpr* first = probe('H', "a");
    ProbeExpr* second = probe('H', "b");
    second->constant = true;
    // The probe in the AND above has already recorded its question, which would otherwise head the
    // list compared below.
    calls.clear();
    EXPECT_FALSE(node(EqOperator::OR, {first, second})->is_constant());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.constant"})) << "stops at the first false";
}

TEST_F(CompositeExprTest, AsksTheChildrenInOrderUntilOneReadsThePort)
{
    // Identities only, never read.
    const Port* port = reinterpret_cast<const Port*>(&calls);
    const Port* other = reinterpret_cast<const Port*>(this);
    ProbeExpr* a = probe('H', "a");
    ProbeExpr* b = probe('H', "b");
    ProbeExpr* c = probe('H', "c");
    b->reads = port;
    // The port is read below the Invert, so the question has to pass through a nested node. The
    // visit goes depth first, a then b, and c is not asked because b has already answered yes.
    CompositeExpr* sum = node(EqOperator::OR, {a, node(EqOperator::Invert, {b}), c});
    EXPECT_TRUE(sum->depends_on_port(port));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.port", "b.port"}));
    EXPECT_FALSE(sum->depends_on_port(other));
    EXPECT_FALSE(sum->depends_on_feedback(nullptr));
    EXPECT_FALSE(leaf<Vcc>()->depends_on_port(port));
}

TEST_F(CompositeExprTest, PassesTheCheckToEveryChildInOrder)
{
    ProbeExpr* a = probe('H', "a");
    ProbeExpr* q3 = probe('H', "Q3");
    CompositeExpr* sum = node(EqOperator::OR, {a, node(EqOperator::AND, {q3, leaf<Gnd>()})});
    sum->check_resolved();
    // The Gnd leaf is checked as well but keeps no record, so just the two probes appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.check", "Q3.check"}));

    q3->resolved = false;
    try {
        sum->check_resolved();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The error of the innermost leaf comes up through the AND and the OR with its text
        // unchanged.
        EXPECT_EQ(e.message, "Q3 is unresolved");
    }
}

TEST_F(CompositeExprTest, IgnoresANullChild)
{
    CompositeExpr* product = node(EqOperator::AND, {probe('H')});
    // A null child raises no error and leaves a trace line as its sole sign, so tracing has to be
    // on before the call.
    TLog::enable();
    CapturedTraces traces;
    product->add_child(nullptr);
    std::string trace = traces.text();
    EXPECT_EQ(product->children.size(), 1u);
    EXPECT_NE(trace.find("CompositeExpr::add_child: node == 0\n"), std::string::npos) << trace;
}

TEST_F(CompositeExprTest, PrintsTheLeavesInOrder)
{
    CompositeExpr* sum =
        node(EqOperator::OR, {probe('u', "a"), node(EqOperator::AND, {leaf<Gnd>(), leaf<Vcc>()})});
    TLog::enable();
    CapturedTraces traces;
    sum->print(0);
    // The operator nodes print no line of their own; the output holds the leaves, depth first and
    // left to right.
    EXPECT_EQ(traces.text(), "a: u\nGND: L\nVCC: H\n");
}
