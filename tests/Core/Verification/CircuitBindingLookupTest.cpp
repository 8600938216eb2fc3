/*
 * Binds a parsed sequence to a live circuit and checks that its columns, options line and port
 * assignment hold the ids of the circuit's own objects.
 */
#include "Verification/CircuitBindingLookup.h"

#include "Circuit/Net.h"
#include "Core/Verification/VerificationFixture.h"
#include "TestSequence/ComponentOptions.h"
#include "TestSequence/PortAssignment.h"
#include "TestSequence/TestVectorHeader.h"

class CircuitBindingLookupTest : public VerificationFixture {};

TEST_F(CircuitBindingLookupTest, BindsASequenceToPortsNetsAndComponentsOfALiveCircuit)
{
    auto tv = sequence("f(delay=3)\n"
                       "f.in = 1\n"
                       "time a => y %nq missing\n"
                       "0 0 0 L 0\n");
    tv->bind(CircuitBindingLookup(root));

    const TestVectorHeader& header = *tv->header();
    EXPECT_EQ(header.input_bound_id(0), root.find_port_by_path("a")->id());
    EXPECT_EQ(header.output_bound_id(0), root.find_port_by_path("y")->id());
    // The % marks a net column, so "nq" is looked up among the nets, without the sign.
    EXPECT_EQ(header.output_bound_id(1), root.find_net_by_path("nq")->id());
    // A name the circuit lacks leaves an empty id; binding does not throw.
    EXPECT_EQ(header.output_bound_id(2), "");
    EXPECT_EQ(tv->component_options(0).bound_id(), root.find_component_by_path("f")->id());
    EXPECT_EQ(tv->port_assignment(0).bound_id(), root.find_port_by_path("f.in")->id());
}
