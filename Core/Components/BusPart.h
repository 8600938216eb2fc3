#pragma once

#include "Components/Component.h"
#include "Circuit/PinSpec.h"
#include "Components/BusPortRange.h"

#include <memory>
#include <vector>

class Port;

// The common ground of Join, Split and Splice: a required size parameter,
// and one port per other parameter whose value is a bit-range text mapping
// the port's bits onto the bus. The parameters act only at construction.
class BusPart : public Component {
public:
    ~BusPart() override = default;

    std::vector<std::string> parameter_names() const override;
    // Every key it has: each but the size made a port.
    std::vector<std::string> known_parameter_keys() const override;
    void apply_parameters() override;

protected:
    struct Mapping {
        Port* port;
        std::unique_ptr<PinSpec> spec;
        // Where port bit i is bus bit range_low + i, as in a range written
        // high to low ("7:4" gives 4): that bus bit; -1 for other specs.
        int range_low = -1;
    };

    // From a parameter map (the component-type table).
    BusPart(const std::string& type, const std::string& name, const ParaMap& parameters,
            const char* size_key);
    // From values given in code (chips built of bus parts): the size and the
    // ranges are stored as the parameters.
    BusPart(const std::string& type, const std::string& name, int size,
            const std::vector<BusPortRange>& ranges, const char* size_key);

    // The size parameter as a width from 1 to 255; without it, Error with
    // `missing_message`.
    int _read_size(const char* missing_message) const;
    // A size given in code, checked the same way.
    int _checked_size(int size) const;
    // Every parameter but the size, in name order.
    std::vector<BusPortRange> _ranges_from_parameters() const;
    // The range as a PinSpec, refused when it names a bus bit beyond the size
    // or is wider than a port can be.
    std::unique_ptr<PinSpec> _checked_spec(const BusPortRange& range, int size) const;
    // Keeps a port with its spec; the part owns the spec.
    const Mapping& _add_mapping(Port* port, std::unique_ptr<PinSpec> spec);

    const std::vector<Mapping>& _mappings() const { return _port_mappings; }

private:
    const char* _size_key;
    std::vector<Mapping> _port_mappings;
};
