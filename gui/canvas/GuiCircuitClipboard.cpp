#include "canvas/GuiCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Comment.h"
#include "Components/Component.h"
#include "Dict.h"
#include "Support/TextUtils.h"
#include "canvas/CopyBuffer.h"
#include "document/CoreModel.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "document/NetLayoutTrees.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/PortConnector.h"
#include "common/ShellHost.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace {

constexpr double paste_step = 25;

} // namespace

// The name itself when free, else its text with the first free number from
// its trailing one on: and3 gives and4, clk gives clk1, q07 gives q7. Where a
// search for a text stopped is kept: nothing is freed while names are handed
// out, so every number between its start and there is still taken, and the
// names of a large paste are found without walking those numbers again.
class GuiCircuit::FreshNames {
public:
    explicit FreshNames(std::unordered_set<std::string> taken) : _taken(std::move(taken)) {}

    std::string take(const std::string& name)
    {
        std::string fresh = name;
        if (_taken.count(name)) {
            std::string text;
            long long number = _trailing_number(name, text);
            auto [searched, added] = _searched.try_emplace(text, Search{number, number});
            if (added || number < searched->second.start)
                searched->second = Search{number, number};
            number = std::max(number, searched->second.stop);
            while (_taken.count(fresh = text + std::to_string(number)))
                ++number;
            searched->second.stop = number;
        }
        _taken.insert(fresh);
        return fresh;
    }

private:
    struct Search {
        long long start;
        long long stop;
    };

    static long long _trailing_number(const std::string& name, std::string& text)
    {
        int trailing = 1;
        try {
            split_trailing_number(name, text, trailing);
        } catch (const std::out_of_range&) {
            // Digits beyond any counter: the whole name is the text, so the
            // result still reads like the copied name.
            text = name;
            trailing = 1;
        }
        return trailing;
    }

    std::unordered_set<std::string> _taken;
    std::map<std::string, Search> _searched;
};

GuiCircuit::FreshNames GuiCircuit::_fresh_component_names() const
{
    std::unordered_set<std::string> taken;
    for (const Component* component : _shown_circuit()->get_components())
        taken.insert(component->name());
    return FreshNames(std::move(taken));
}

GuiCircuit::FreshNames GuiCircuit::_fresh_port_names() const
{
    std::unordered_set<std::string> taken;
    for (const Port* port : _shown_circuit()->get_ports())
        taken.insert(port->name());
    return FreshNames(std::move(taken));
}

std::string GuiCircuit::unique_component_name(const std::string& name) const
{
    return _fresh_component_names().take(name);
}

std::string GuiCircuit::unique_port_name(const std::string& name) const
{
    return _fresh_port_names().take(name);
}

void GuiCircuit::copy_selection()
{
    CopyBuffer& buffer = _copy_buffer;
    buffer.clear();
    _pasted_port_names.clear();
    _pasted_node_names.clear();
    // By name, so that a paste hands out the fresh names in that order
    // whatever the items' places in memory.
    std::map<std::string, GuiNode*> nodes;
    for (GuiNode* node : _nodes)
        if (node->is_selected())
            nodes.emplace(node->instance_name(), node);
    for (const auto& [name, node] : nodes)
        buffer.add_node(node);
    std::multimap<std::string, GuiPort*> ports;
    for (GuiPort* item : _ports)
        if (item->is_selected())
            ports.emplace(item->get_name(), item);
    for (const auto& [name, item] : ports)
        buffer.add_port(item);
    for (GuiComment* comment : _free_comments)
        if (comment->is_selected())
            buffer.add_comment(comment);
    for (GuiNet* net : _nets)
        if (net->is_selected())
            buffer.add_net(net);
}

void GuiCircuit::paste()
{
    CopyBuffer& buffer = _copy_buffer;
    buffer.increment_paste_count();
    const double step = paste_step * buffer.get_paste_count();
    const QPointF offset(step, step);
    clear_selection();
    QRectF shown_extent;
    // Each pasted part and each tree node of a copied net looks a part up by
    // name; no part is renamed or removed meanwhile. Each item's own
    // announcement would have every listener (the net list rebuilding all its
    // rows) follow a thousand-part paste a thousand times: the paste
    // announces the whole once.
    {
        const QSignalBlocker quiet(this);
        _shown_circuit()->with_name_index([&] { shown_extent = _paste_records(buffer, offset); });
    }

    if (!shown_extent.isNull())
        _host.ensure_visible(shown_extent);
    _host.selection_changed();
    store_layout();
    emit circuit_changed();
}

QRectF GuiCircuit::_paste_records(const CopyBuffer& buffer, QPointF offset)
{
    QRectF shown_extent;
    const auto collect = [&shown_extent](const QGraphicsItem* item) {
        shown_extent = shown_extent.united(item->sceneBoundingRect());
    };
    FreshNames node_names = _fresh_component_names();
    for (const CopiedNode& record : buffer.get_nodes())
        if (GuiNode* node = _paste_node(record, offset, node_names))
            collect(node);
    FreshNames port_names = _fresh_port_names();
    for (const CopiedPort& record : buffer.get_ports())
        if (GuiPort* item = _paste_port(record, offset, port_names))
            collect(item);
    for (const CopiedComment& record : buffer.get_comments())
        collect(_paste_comment(record, offset));
    std::unordered_set<std::string> net_names;
    for (const Net* net : _shown_circuit()->get_nets())
        net_names.insert(net->get_name());
    PortConnector connector(*this, [&net_names](const std::string& name) { return net_names.count(name) > 0; });
    _with_port_index([&] {
        for (const CopiedNet& record : buffer.get_nets())
            if (GuiNet* net = _paste_net(record, offset, connector))
                net_names.insert(net->get_net()->get_name());
    });
    return shown_extent;
}

GuiNode* GuiCircuit::_paste_node(const CopiedNode& record, QPointF offset, FreshNames& names)
{
    // Made under its fresh name, which is free: a part renamed afterwards
    // would be lost to the circuit's name index.
    const std::string fresh = names.take(record.instance_name);
    GuiNode* node = _scene->add_component_from_record(record, fresh);
    if (!node)
        return nullptr;
    // A clone carries the ids of the copied ports; nets find ports by id.
    node->renew_port_ids();
    node->move_to(node->pos() + offset);
    _pasted_node_names[record.instance_name] = fresh;
    node->set_selected(true);
    node->update();
    _restore_pasted_comment(*node, record.comment);
    return node;
}

GuiPort* GuiCircuit::_paste_port(const CopiedPort& record, QPointF offset, FreshNames& names)
{
    const QPointF point = QPointF(record.x, record.y) + offset;
    const std::string fresh = names.take(record.name);
    GuiPort* item = _scene->add_port_or_stub(record.kind, point, record.width);
    if (!item)
        return nullptr;
    if (!item->port()) {
        // A stub keeps the id it was made with; it is not scrolled to.
        _pasted_port_names[record.name] = item->get_name();
        item->set_selected(true);
        item->update();
        return nullptr;
    }
    _pasted_port_names[record.name] = fresh;
    item->port()->set_name(fresh);
    item->set_selected(true);
    item->update();
    _restore_pasted_comment(*item, record.comment);
    return item;
}

GuiComment* GuiCircuit::_paste_comment(const CopiedComment& record, QPointF offset)
{
    GuiComment* comment = add_comment(QPointF(record.x, record.y));
    comment->before_text_change();
    comment->get_dict()->set_text(record.text);
    Dict layout;
    json_to_dict(record.layout, layout);
    comment->load_layout(&layout);
    comment->set_offset(comment->get_offset() + offset);
    comment->place();
    comment->set_selected(true);
    comment->update();
    return comment;
}

void GuiCircuit::_restore_pasted_comment(CommentableGuiElement& owner, const CopiedComment& copied)
{
    if (copied.text.empty())
        return;
    owner.ensure_comment_item();
    GuiComment* box = owner.get_comment();
    box->before_text_change();
    box->get_dict()->set_text(copied.text);
    Dict layout;
    json_to_dict(copied.layout, layout);
    box->load_layout(&layout);
    box->place();
    box->set_selected(true);
    box->update();
}

std::string GuiCircuit::_map_pasted_port_path(const std::string& path) const
{
    if (auto found = _pasted_port_names.find(path); found != _pasted_port_names.end())
        return found->second;
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos)
        return std::string();
    const auto node = _pasted_node_names.find(path.substr(0, dot));
    if (node == _pasted_node_names.end())
        return std::string();
    const std::size_t end = path.find('.', dot + 1);
    return node->second + "." + path.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
}

Port* GuiCircuit::_pasted_port(const std::string& copied_path) const
{
    const std::string mapped = _map_pasted_port_path(copied_path);
    return mapped.empty() ? nullptr : _shown_circuit()->find_port_by_path(mapped);
}

// The first two pasted ports of the trees in order, each node before its
// children; a port that was not pasted is passed over. The second may lie in
// a later tree than the first: a net drawn in pieces, say through stubs, has
// a pasted port in each piece and is still one net.
std::pair<Port*, Port*> GuiCircuit::_find_pasted_net_ends(Dict& layout) const
{
    Port* first = nullptr;
    Port* second = nullptr;
    NetLayoutTrees::visit(layout, [&](Dict& node) {
        Port* port = second ? nullptr : _pasted_port(node.get_string("port_name", true));
        if (port && !first)
            first = port;
        else if (port && port != first)
            second = port;
        return true;
    });
    return {first, second};
}

void GuiCircuit::_connect_pasted_net_ports(Dict& layout, Net* net, const Port* first, const Port* second) const
{
    LaidOutCircuit* shown = _shown_circuit();
    NetLayoutTrees::visit(layout, [&](Dict& node) {
        const std::string name = node.get_string("port_name", true);
        Port* port = name.empty() || !shown->find_port_by_path(name) ? nullptr : _pasted_port(name);
        if (port && port != first && port != second) {
            const GuiPort* item = find_port_item(port);
            net->add_port(port, item->get_node() ? NetSide::Outside : NetSide::Inside);
        }
        return true;
    });
}

void GuiCircuit::_relocate_pasted_net_layout(Dict& layout, QPointF offset) const
{
    NetLayoutTrees::visit(layout, [&](Dict& node) {
        node.set_string("port_name", _map_pasted_port_path(node.get_string("port_name", true)));
        node.set_double("x", node.get_double("x", true) + offset.x());
        node.set_double("y", node.get_double("y", true) + offset.y());
        return true;
    });
}

GuiNet* GuiCircuit::_paste_net(const CopiedNet& record, QPointF offset, PortConnector& connector)
{
    Dict copied;
    json_to_dict(record.layout, copied);
    const auto [first, second] = _find_pasted_net_ends(copied);
    // A net needs two ports: one of a single port is what the circuit's own
    // check after every edit reports as broken.
    if (!second)
        return nullptr;
    // Drawn once every port has joined, from the relocated record: a drawing
    // made before would only be taken off the scene again.
    Net* net = connector.new_core_net(find_port_item(first), find_port_item(second));
    if (!net)
        return nullptr;
    net->set_comment_text(record.comment_text);
    _connect_pasted_net_ports(copied, net, first, second);

    Dict& layout = net->get_or_add_dict("layout");
    json_to_dict(record.layout, layout);
    _relocate_pasted_net_layout(layout, offset);
    // The record is the new net's own: the copied net keeps its name and id.
    layout.set_string("name", net->get_name());
    layout.set_string("nid", net->id());

    GuiNet* drawn = add_net(net, true);
    drawn->load_layout();
    _prune_pasted_net(drawn);
    // Trees that lost the ports joining them, or whose root port was not
    // pasted, leave pasted ports without wires: a connection nobody could
    // see. The net is then drawn anew between all of them.
    const auto wired = [drawn](const GuiPort* item) { return item->gui_net() == drawn; };
    if (!std::ranges::all_of(port_items_on(net), wired)) {
        _delete_net_item(drawn);
        drawn = add_net(net);
    }
    for (GuiNetSegment* root : drawn->roots())
        root->select_stubs();
    drawn->set_selected(true);
    drawn->update();
    return drawn;
}

void GuiCircuit::_prune_pasted_net(GuiNet* net)
{
    net->prune_dangling_ends();
    for (GuiNetSegment* root : net->roots())
        if (root->is_simple_chain_root())
            root->child(0)->realign_neighbours();
}
