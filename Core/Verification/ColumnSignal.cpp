/*
 * Resolves a column to a port or a net by its is_net flag alone, so find sets at most one of the
 * two pointers.
 */
#include "Verification/ColumnSignal.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "TestSequence/TestVectorField.h"

ColumnSignal ColumnSignal::find(const Circuit& circuit, const TestVectorField& column)
{
    if (column.is_net)
        return {nullptr, circuit.find_net_by_path(column.text)};
    return {circuit.find_port_by_path(column.text), nullptr};
}

const ValueHistory* ColumnSignal::history() const
{
    if (port)
        return port;
    return net;
}
