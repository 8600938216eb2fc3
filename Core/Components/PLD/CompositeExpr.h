#pragma once

#include "LogicExpression.h"

#include <vector>

// The operator of a CompositeExpr; the codes are fixed.
enum class EqOperator : int {
    INVALID = 0,
    AND = 1,      // product of the children
    OR = 2,       // sum of the children
    Invert = 3,   // negation of exactly one child
    Identity = 4, // exactly one child, passed through
};

// An operator node. The children are not owned (see LogicExpression).
class CompositeExpr : public LogicExpression {
public:
    explicit CompositeExpr(EqOperator op, std::vector<LogicExpression*> children = {});

    // A null node is not added (and traced).
    void add_child(LogicExpression* node);

    Value value(int time) const override;
    bool depends_on_port(const Port* port) const override;
    bool depends_on_feedback(const OLMC* cell) const override;
    bool is_constant() const override;
    void resolve(ATF22V10C& device) override;
    void check_resolved() const override;
    // A sum counts the products of its children; anything else is one product.
    int product_term_count() const override;
    void print(int time) const override;

    EqOperator op;
    std::vector<LogicExpression*> children;

private:
    // The one child of an Invert or Identity node, else Error naming the operator.
    const LogicExpression& _single_child(const char* operator_name) const;
};
