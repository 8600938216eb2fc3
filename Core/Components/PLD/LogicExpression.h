#pragma once

#include "Value.h"

class ATF22V10C;
class OLMC;
class Port;

// A node of the sum-of-products tree that computes one output of the
// programmable logic device. Every value a node produces is one bit wide.
//
// A node never owns its children: the device keeps every node of its program
// in one set and deletes them together, so one node may be shared (the AR and
// SP roots are read by every registered cell).
class LogicExpression {
public:
    LogicExpression() = default;
    LogicExpression(const LogicExpression&) = delete;
    LogicExpression& operator=(const LogicExpression&) = delete;
    virtual ~LogicExpression() = default;

    virtual Value value(int time) const = 0;
    virtual bool depends_on_port(const Port* port) const;
    virtual bool depends_on_feedback(const OLMC* cell) const;
    // Whether the value can never change, so that no input change will ever
    // schedule the cell that reads it.
    virtual bool is_constant() const;
    // Binds the names that only the device can look up.
    virtual void resolve(ATF22V10C& device);
    // Throws Error for a leaf that resolve could not bind.
    virtual void check_resolved() const;
    virtual int product_term_count() const = 0;
    // Traces the leaves with their values at the time.
    virtual void print(int time) const = 0;
};
