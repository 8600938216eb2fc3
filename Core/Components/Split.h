#pragma once

#include "Components/BusPart.h"

#include <cstdint>
#include <vector>

// Spreads the input bus "in" over output ports, at once when it changes.
// Several outputs may take the same input bit.
class Split : public BusPart {
public:
    static constexpr const char* class_name = "Split";

    Split(const std::string& name, const ParaMap& parameters);
    // The outputs in list order.
    Split(const std::string& name, int size, const std::vector<BusPortRange>& outputs);
    ~Split() override = default;

    void evaluate(int time) override;
    // An input change schedules the evaluation at its time; only the time
    // counts, so the values of the change are not built.
    void value_changed(ValueHistory* source, const ValueChange& change) override;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override;
    // It evaluates only for a change of its one input, keyed by it, so at
    // most once in a time step.
    bool drives_one_value_per_step() const override { return true; }

    static ParaMap default_options();
    static std::string help_text();

private:
    // What an evaluation needs of an output, side by side for every output
    // in list order (each evaluation meets them all): its port, its width,
    // the mask of that many bits and, for a range of input bits, the lowest
    // (-1 for other specs, whose bits `bits` lists).
    struct Slice {
        Port* port;
        const std::vector<int>* bits;
        std::uint32_t mask;
        int width;
        int low;
    };

    void _build(int size, const std::vector<BusPortRange>& outputs);
    // An output of an input of L and H only, as `bits` (bit 0 the lowest).
    static void _send_bits(const Slice& slice, std::uint32_t bits, int time);

    Port* _in = nullptr;
    std::vector<Slice> _slices;
    // Every output takes at most as many bits as a packed word holds as bits.
    bool _outputs_pack_as_bits = true;
};
