#pragma once

#include "Circuit/PortDirection.h"
#include "Circuit/PortList.h"

#include <memory>
#include <string>

class Pin;
class Port;

// Makes and owns the ports of one component; they die with it.
class PortFactory {
public:
    PortFactory() = default;
    PortFactory(const PortFactory&) = delete;
    PortFactory& operator=(const PortFactory&) = delete;
    // Not virtual: nothing derives from it, and every part keeps one.
    ~PortFactory();

    Port* create_port(int width, PortDirection direction, const std::string& name);
    Pin* create_pin(PortDirection direction, const std::string& name);
    // A new port (a pin for a pin) with the source's name, comment, width,
    // direction and ztr flag; a new id, no attributes, no nets, no history.
    Port* copy_port(const Port& source);

private:
    // Held by the pointer until the list has it, so that a failed push_back
    // does not leak the port; the list grows by doubling.
    template <class P>
    P* _adopt(std::unique_ptr<P> port)
    {
        _ports.push_back(port.get());
        return port.release();
    }

    PortList _ports;
};
