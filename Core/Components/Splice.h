#pragma once

#include "Components/BusPart.h"

#include <memory>

class Net;

// Joins nets of different widths bit by bit: every port is an Inout tied on
// its inside, through its bit range, to one internal net of "size" bits, so
// the net resolution does all the work and the part never evaluates.
class Splice : public BusPart {
public:
    static constexpr const char* class_name = "Splice";

    Splice(const std::string& name, const ParaMap& parameters);
    // The ports in list order.
    Splice(const std::string& name, int size, const std::vector<BusPortRange>& ports);
    // Releases the internal net, which first lets go of the ports.
    ~Splice() override;

    void reset() override;
    void evaluate(int time) override;

    int size() const { return _size; }
    Net* internal_net() const { return _internal_net.get(); }

    static ParaMap default_options();
    static std::string help_text();

private:
    void _build(int size, const std::vector<BusPortRange>& ports);

    int _size = 0;
    std::unique_ptr<Net> _internal_net;
};
