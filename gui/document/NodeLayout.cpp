/*
 * Converts a part's drawing between the records in its objects and one JSON object. Each port's
 * record is stored with the port but travels inside "node" as an element of "ports", so to_json
 * gathers them and apply_json hands them out again. For sub-circuits both directions go on into
 * the circuit's own layout.
 */
#include "document/NodeLayout.h"

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "TLog.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "document/LayoutOrder.h"

#include <QJsonArray>

QJsonObject NodeLayout::to_json(Component& component)
{
    QJsonObject node = dict_to_json(component.get_or_add_dict("layout").get_or_add_dict("node"));
    QJsonArray ports;
    for (Port* port : in_layout_order(component.get_ports()))
        ports.append(dict_to_json(port->get_or_add_dict("node_layout")));
    // Takes the place of any "ports" the node record itself held.
    node.insert("ports", ports);

    QJsonObject record{{"node", node}};
    auto* circuit = dynamic_cast<LaidOutCircuit*>(&component);
    if (circuit && circuit->is_local_subcircuit())
        record.insert("circuit", circuit->layout_to_json());
    return record;
}

void NodeLayout::apply_json(const QJsonObject& object, Component& component, bool load_sub_circuit)
{
    // Without a "node" object this is empty, and the port loop below has nothing to do.
    QJsonObject node = object.value("node").toObject();
    Dict& node_record = component.get_or_add_dict("layout").get_or_add_dict("node");

    for (const QJsonValue element : node.value("ports").toArray()) {
        const QJsonObject port_record = element.toObject();
        const std::string name = port_record.value("name").toString().toStdString();
        if (Port* port = component.find_port(name))
            json_to_dict(port_record, port->get_or_add_dict("node_layout"));
        else
            TLog("*** Error: cannot find port '%s' for component '%s.", name.c_str(), component.get_name().c_str());
    }
    // The ports have their own records by now; left in, the array would go into the node record as
    // well.
    node.remove("ports");

    // The attached comment keeps its layout in its own record as well.
    if (node.contains("comment"))
        json_to_dict(node.value("comment").toObject(), component.comment().get_or_add_dict("layout"));
    json_to_dict(node, node_record);

    auto* circuit = dynamic_cast<LaidOutCircuit*>(&component);
    // The part's own records are already applied here; what follows concerns the interior of a
    // sub-circuit.
    if (!circuit || !load_sub_circuit)
        return;
    if (circuit->is_local_subcircuit())
        circuit->load_layout(object.value("circuit").toObject());
    else if (!circuit->get_layout_file_path().isEmpty())
        circuit->load_layout_file(circuit->get_layout_file_path());
}
