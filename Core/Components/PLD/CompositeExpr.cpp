/*
 * Implements the operator nodes of a logic expression tree. Each query is answered by recursion:
 * the node asks its children and combines their answers, down to nodes of other kinds. The
 * children are only pointed to, so they must outlive the node, and none may be null, as they are
 * used without a check.
 */
#include "CompositeExpr.h"

#include "DiagnosticOutput.h"
#include "Error.h"
#include "Logic.h"
#include "TLog.h"

#include <algorithm>

CompositeExpr::CompositeExpr(EqOperator op_, std::vector<LogicExpression*> children_)
    : op(op_), children(std::move(children_))
{
}

void CompositeExpr::add_child(LogicExpression* node)
{
    if (!node) {
        TLog("CompositeExpr::add_child: node == 0");
        return;
    }
    children.push_back(node);
}

Value CompositeExpr::value(int time) const
{
    switch (op) {
    case EqOperator::AND: {
        // Each fold starts from its neutral level, H for a product and L for a sum, so a node
        // without children yields just that level.
        Value product('H', 1);
        for (const LogicExpression* child : children)
            product = Logic::bitwise_and(product, child->value(time));
        return product;
    }
    case EqOperator::OR: {
        Value sum('L', 1);
        for (const LogicExpression* child : children)
            sum = Logic::bitwise_or(sum, child->value(time));
        return sum;
    }
    case EqOperator::Invert:
        return Logic::bitwise_not(_single_child("Invert").value(time));
    case EqOperator::Identity:
        return _single_child("Identity").value(time);
    case EqOperator::INVALID:
        break;
    }
    // A tree with a bad operator is a compiler fault, not a user error: it is
    // reported where a developer sees it and the empty value reaches the caller.
    write_diagnostic("*** ERROR: Attempt to get the value of an EqNode with op='%s' at t=%d \n",
                     op == EqOperator::INVALID ? "INVALID" : "Illegal EqOperator", time);
    return Value();
}

const LogicExpression& CompositeExpr::_single_child(const char* operator_name) const
{
    // Checked on each use and not on construction, because children may still be added later
    // through add_child.
    if (children.size() != 1)
        throw Error("Malformed %s CompositeExpr: expecting 1 argument, not %zu.", operator_name,
                    children.size());
    return *children.front();
}

bool CompositeExpr::depends_on_port(const Port* port) const
{
    return std::any_of(children.begin(), children.end(),
                       [port](const LogicExpression* child) { return child->depends_on_port(port); });
}

bool CompositeExpr::depends_on_feedback(const OLMC* cell) const
{
    return std::any_of(children.begin(), children.end(), [cell](const LogicExpression* child) {
        return child->depends_on_feedback(cell);
    });
}

// A node without children counts as constant, since all_of is true for an empty range.
bool CompositeExpr::is_constant() const
{
    return std::all_of(children.begin(), children.end(),
                       [](const LogicExpression* child) { return child->is_constant(); });
}

void CompositeExpr::resolve(ATF22V10C& device)
{
    for (LogicExpression* child : children)
        child->resolve(device);
}

void CompositeExpr::check_resolved() const
{
    for (const LogicExpression* child : children)
        child->check_resolved();
}

int CompositeExpr::product_term_count() const
{
    // Nested sums add up: an OR of one AND and of another OR holding two ANDs gives 1 + 2 = 3. A
    // sum beneath an AND or Invert is not multiplied out and counts as one product, while an empty
    // sum counts as 0.
    if (op != EqOperator::OR)
        return 1;
    int count = 0;
    for (const LogicExpression* child : children)
        count += child->product_term_count();
    return count;
}

void CompositeExpr::print(int time) const
{
    for (const LogicExpression* child : children)
        child->print(time);
}
