#pragma once

#include "canvas/GuiNodeFactory.h"

#include <QObject>

#include <set>
#include <string>
#include <vector>

class Component;
class GuiApp;
class GuiNet;
class GuiNode;
class GuiPort;
class LaidOutCircuit;
class Net;
class Port;
class QGraphicsScene;

// The canvas model of the one circuit the canvas shows: the document's
// current circuit. The document builds it whenever the shown circuit changes
// and has it store the drawing into the circuit's attributes before a save
// and around every edit.
//
// Every component is a node, every port of the circuit itself a port item,
// and every net a `GuiNet` drawing its wires between them.
class GuiCircuit : public QObject {
    Q_OBJECT

public:
    explicit GuiCircuit(GuiApp* app);
    ~GuiCircuit() override;

    const std::set<GuiNode*>& nodes() const { return _nodes; }
    // The shown circuit's own port items.
    const std::set<GuiPort*>& ports() const { return _ports; }
    const std::set<GuiNet*>& nets() const { return _nets; }
    // The shown circuit's own port items and those of every node.
    std::vector<GuiPort*> port_items() const;
    int z_counter() const { return _z_counter; }
    void advance_z_counter() { _z_counter += 2; }
    // The left edge of the default grid's rightmost column.
    int grid_right() const { return _grid_right; }

    GuiNode* add_node(Component* component, float x, float y);
    GuiPort* add_port(Port* port, float x, float y);
    void _add_port_item(GuiPort* item, float x, float y);
    GuiNet* add_net(Net* net);
    void _add_all_nets();

    GuiNode* find_node(const std::string& instance_name) const;
    // "port" at circuit level, "instance.port" on a node; further dotted
    // parts are ignored.
    GuiPort* find_port(const std::string& path) const;
    // Throws Error for a null port.
    GuiPort* find_port_item(const Port* port) const;
    GuiNet* find_net(const std::string& name) const;

    void _forget_net(GuiNet* net) { _nets.erase(net); }
    void delete_net_item(GuiNet* net) { _delete_net_item(net); }
    void _delete_net_item(GuiNet* net);
    // Each net drawn anew with a default wiring.
    void _renew_nets(const std::set<GuiNet*>& nets);

    void update_port_flags();
    void _delete_node(GuiNode* node);
    void _detach_circuit_port_item(GuiPort* item);
    void _forget_port_item(GuiPort* item) { _ports.erase(item); }

    // Creates every item at its default place, then applies the stored layout;
    // a layout that cannot be applied is reported and leaves the canvas usable.
    void build();
    void clear();
    void store_layout();
    void store_layout_and_clear();

    void _create_items();
    // Throws Error on a layout record that cannot be applied.
    void _restore_layout();
    // The same, with such an Error shown in a box: the items keep the places
    // they had reached and the canvas stays usable.
    void restore_layout_reporting_errors();

signals:
    void circuit_changed();
    void layout_changed();

private:
    LaidOutCircuit* _shown_circuit() const;
    QGraphicsScene* _scene() const;
    void _place_nodes_in_grid();
    void _place_ports();
    // A net whose trees name a port that exists nowhere is drawn anew, and
    // the names are reported in one box.
    void _restore_net_layouts();
    void _restore_view();

    GuiApp* _app;
    std::set<GuiNode*> _nodes;
    std::set<GuiPort*> _ports;
    std::set<GuiNet*> _nets;
    GuiNodeFactory _node_factory;
    int _grid_right = 0;
    int _z_counter = 0;
};
