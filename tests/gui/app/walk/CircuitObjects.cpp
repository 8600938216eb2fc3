#include "CircuitObjects.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include <algorithm>

namespace {

using Visit = std::function<void(Named, const std::string& path, const BaseObject&)>;

void visit(const Circuit& circuit, const std::string& prefix, const std::function<bool(const Circuit&)>& left_out,
           const Visit& seen)
{
    for (const Net* net : circuit.get_nets())
        seen(Named::net, prefix + net->get_name(), *net);
    for (const Component* part : circuit.get_components()) {
        const std::string path = prefix + part->get_name();
        seen(Named::part, path, *part);
        const auto* inner = dynamic_cast<const Circuit*>(part);
        if (inner && left_out && left_out(*inner))
            continue;
        for (const Port* port : part->get_ports())
            seen(Named::port, path + "." + port->get_name(), *port);
        if (inner)
            visit(*inner, path + ".", left_out, seen);
    }
}

std::string net_name(const Net* net)
{
    return net ? net->get_name() : "-";
}

} // namespace

std::vector<CircuitObject> circuit_objects(const Circuit& root, const std::function<bool(const Circuit&)>& left_out)
{
    std::vector<CircuitObject> objects;
    for (const Port* port : root.get_ports())
        objects.push_back({Named::port, port->get_name(), port});
    visit(root, "", left_out, [&](Named kind, const std::string& path, const BaseObject& object) {
        objects.push_back({kind, path, &object});
    });
    return objects;
}

std::string circuit_outline(const Circuit& root)
{
    std::vector<std::string> lines;
    for (const Port* port : root.get_ports())
        lines.push_back("port " + port->get_name() + " inside " + net_name(port->get_net(NetSide::Inside)));
    visit(root, "", {}, [&](Named kind, const std::string& path, const BaseObject& object) {
        if (kind == Named::net) {
            lines.push_back("net " + path);
        } else if (kind == Named::part) {
            lines.push_back("part " + path + " " + static_cast<const Component&>(object).get_type());
        } else {
            const auto& port = static_cast<const Port&>(object);
            lines.push_back("port " + path + " inside " + net_name(port.get_net(NetSide::Inside)) + " outside "
                            + net_name(port.get_net(NetSide::Outside)));
        }
    });
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
