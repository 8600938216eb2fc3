/*
 * Gives the answers of a node that reads no pin or cell and has nothing to bind.
 */
#include "LogicExpression.h"

bool LogicExpression::depends_on_port(const Port*) const
{
    return false;
}

bool LogicExpression::depends_on_feedback(const OLMC*) const
{
    return false;
}

bool LogicExpression::is_constant() const
{
    return false;
}

void LogicExpression::resolve(ATF22V10C&) {}

void LogicExpression::check_resolved() const {}
