/*
 * Flattens a circuit's hierarchy, either into a list of objects with dotted paths or into sorted
 * text that can be compared. Both walks recurse into the parts that are circuits themselves and
 * lengthen the path prefix on the way down. For the outlines by file, the text walk collects the
 * sub-circuits kept in files of their own instead of entering them, and each of these is then
 * outlined in turn with an empty prefix.
 */
#include "CircuitObjects.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include <algorithm>
#include <vector>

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
        // Skips the ports as well as the inside, so a part that is left out shows up once, as
        // itself. An empty function leaves nothing out.
        if (inner && left_out && left_out(*inner))
            continue;
        for (const Port* port : part->get_ports())
            seen(Named::port, path + "." + port->get_name(), *port);
        // The dot goes into the prefix: net "mid" inside part "u1" is seen as "u1.mid".
        if (inner)
            visit(*inner, path + ".", left_out, seen);
    }
}

std::string net_name(const Net* net)
{
    return net ? net->get_name() : "-";
}

bool has_own_file(const Circuit& circuit)
{
    return circuit.get_enclosing_file_circuit() == &circuit;
}

std::string file_name(const Circuit& circuit)
{
    const std::string path = circuit.get_file_path();
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    return path.substr(path.rfind('/') + 1);
}

// The lines of what lies below the circuit; a sub-circuit with a file of its
// own is left to `own_files`, when given, with the nets its ports reach.
void share_below(const Circuit& circuit, const std::string& prefix, std::vector<std::string>& lines,
                 std::vector<const Circuit*>* own_files)
{
    for (const Net* net : circuit.get_nets())
        lines.push_back("net " + prefix + net->get_name());
    for (const Component* part : circuit.get_components()) {
        const std::string path = prefix + part->get_name();
        lines.push_back("part " + path + " " + part->get_type());
        const auto* inner = dynamic_cast<const Circuit*>(part);
        const bool elsewhere = own_files && inner && has_own_file(*inner);
        for (const Port* port : part->get_ports())
            lines.push_back("port " + path + "." + port->get_name()
                            + (elsewhere ? "" : " inside " + net_name(port->get_net(NetSide::Inside))) + " outside "
                            + net_name(port->get_net(NetSide::Outside)));
        // Only noted here, not entered; the caller outlines it separately.
        if (elsewhere)
            own_files->push_back(inner);
        else if (inner)
            share_below(*inner, path + ".", lines, own_files);
    }
}

std::string outline(const Circuit& circuit, std::vector<const Circuit*>* own_files)
{
    std::vector<std::string> lines;
    for (const Port* port : circuit.get_ports())
        lines.push_back("port " + port->get_name() + " inside " + net_name(port->get_net(NetSide::Inside)));
    share_below(circuit, "", lines, own_files);
    // Sorting makes the text independent of the order in which the circuit holds its nets and
    // parts.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

std::vector<CircuitObject> circuit_objects(const Circuit& root, const std::function<bool(const Circuit&)>& left_out)
{
    std::vector<CircuitObject> objects;
    // The walk below reports ports only for parts inside a circuit, so the root's own are added
    // here, without a prefix.
    for (const Port* port : root.get_ports())
        objects.push_back({Named::port, port->get_name(), port});
    visit(root, "", left_out, [&](Named kind, const std::string& path, const BaseObject& object) {
        objects.push_back({kind, path, &object});
    });
    return objects;
}

std::string circuit_outline(const Circuit& root)
{
    return outline(root, nullptr);
}

std::map<std::string, std::string> file_outlines(const Circuit& root)
{
    std::map<std::string, std::string> outlines;
    std::vector<const Circuit*> own_files{&root};
    for (const Circuit* declaration : root.get_declarations())
        if (has_own_file(*declaration))
            own_files.push_back(declaration);
    // Each file's instances come before its declaration.
    for (std::size_t next = 0; next < own_files.size(); ++next) {
        std::vector<const Circuit*> below;
        const std::string text = outline(*own_files[next], &below);
        // emplace keeps the first text for a file name, so later instances of the same file, and
        // its declaration, change nothing.
        outlines.emplace(file_name(*own_files[next]), text);
        // Placed right after the current one, and so ahead of the declarations queued at the
        // start. The loop goes by index because this insertion can move the vector's storage.
        own_files.insert(own_files.begin() + static_cast<std::ptrdiff_t>(next) + 1, below.begin(), below.end());
    }
    return outlines;
}
