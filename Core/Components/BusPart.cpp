#include "Components/BusPart.h"

#include "Components/PartParameters.h"
#include "Error.h"
#include "Value.h"

static ParaMap list_parameters(const char* size_key, int size, const std::vector<BusPortRange>& ranges)
{
    ParaMap parameters;
    parameters[size_key] = format_message("%d", size);
    for (const BusPortRange& range : ranges)
        parameters[range.name] = range.bits;
    return parameters;
}

BusPart::BusPart(const std::string& type, const std::string& name, const ParaMap& parameters,
                 const char* size_key)
    : Component(type, name, parameters), _size_key(size_key)
{
}

BusPart::BusPart(const std::string& type, const std::string& name, int size,
                 const std::vector<BusPortRange>& ranges, const char* size_key)
    : Component(type, name, list_parameters(size_key, size, ranges)), _size_key(size_key)
{
}

std::vector<std::string> BusPart::parameter_names() const
{
    return {_size_key};
}

std::vector<std::string> BusPart::known_parameter_keys() const
{
    return get_parameters().keys();
}

void BusPart::apply_parameters()
{
}

int BusPart::_read_size(const char* missing_message) const
{
    const ParaMap& parameters = get_parameters();
    if (!parameters.has(_size_key))
        throw Error("%s", missing_message);
    return parse_part_width(get_type(), get_name(), _size_key, parameters.at(_size_key));
}

int BusPart::_checked_size(int size) const
{
    return checked_part_width(get_type(), get_name(), _size_key, size);
}

std::vector<BusPortRange> BusPart::_ranges_from_parameters() const
{
    std::vector<BusPortRange> ranges;
    for (const auto& [key, text] : get_parameters().map())
        if (key != _size_key)
            ranges.push_back({key, text});
    return ranges;
}

std::unique_ptr<PinSpec> BusPart::_checked_spec(const BusPortRange& range, int size) const
{
    auto spec = std::make_unique<PinSpec>(range.bits);
    if (spec->max_bit() > size - 1)
        throw Error("Port '%s' (%s) is too big to fit into size %d.", range.name.c_str(),
                    range.bits.c_str(), size);
    // A range may name one bus bit several times, so its port can be wider
    // than the bus and than any Value.
    if (spec->size() > Value::max_width)
        throw Error("%s '%s': port '%s' (%s) is wider than %d bits.", get_type().c_str(),
                    get_name().c_str(), range.name.c_str(), range.bits.c_str(), Value::max_width);
    return spec;
}

const BusPart::Mapping& BusPart::_add_mapping(Port* port, std::unique_ptr<PinSpec> spec)
{
    const std::vector<int>& bits = spec->get_bits();
    int range_low = bits.empty() ? -1 : bits.front();
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] != bits.front() + static_cast<int>(i))
            range_low = -1;
    _port_mappings.push_back({port, std::move(spec), range_low});
    return _port_mappings.back();
}
