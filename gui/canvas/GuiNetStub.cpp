/*
 * Gives a net stub its net, its text, its stored place and its menu. The net is looked up afresh
 * on each call, first through the drawn net and then through a bound core net, and value, tooltip
 * and menu all use that lookup. bind_to_port joins the stub to a net and disconnect takes it off
 * again; both finish by rebuilding the tooltip and repainting. The place is kept in a Dict on the
 * stub record, where load_layout reads what store_layout wrote.
 */
#include "canvas/GuiNetStub.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "Error.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ValueColour.h"
#include "canvas/CanvasEdit.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "document/LayoutNumber.h"
#include "document/NetStub.h"
#include "common/PopupMenu.h"
#include "common/PopupMenuEntry.h"
#include "common/ShellHost.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const char* const layout_key = "circuit_layout";

// Names and values go between tags of a rich-text tooltip, so "a<b" has to arrive as "a&lt;b" or
// Qt would read part of it as markup.
QString html(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

} // namespace

GuiNetStub::GuiNetStub(GuiNode* node, GuiCircuit* gui_circuit, NetStub* net_stub)
    : GuiPort(node, gui_circuit, nullptr, 1, stub_size), _net_stub(net_stub)
{
    // Makes sure load_layout has a record to open even for a stub that was never stored. net_stub
    // must not be null here, though the methods below accept a null one set later.
    _net_stub->get_or_add_dict(layout_key);
    tooltip_text();
}

Net* GuiNetStub::net(NetSide) const
{
    // A drawn net settles the answer: if it has no core net the result is null, and the bound net
    // is not tried.
    if (GuiNet* drawn = gui_net())
        return drawn->get_net();
    if (!_net)
        return nullptr;
    // The bound net may have left the circuit since: only a net the shown
    // circuit still has is read.
    LaidOutCircuit* shown = document().get_current_circuit();
    if (!shown)
        return nullptr;
    const std::vector<Net*>& nets = shown->get_nets();
    // Compares addresses only, so _net is not dereferenced even when its net is gone.
    return std::find(nets.begin(), nets.end(), _net) != nets.end() ? _net : nullptr;
}

// Looks at the drawn net alone, unlike net(): a stub that is bound but ends no wire has a size and
// a value in its tooltip, yet an empty name.
std::string GuiNetStub::display_name() const
{
    GuiNet* drawn = gui_net();
    return drawn && drawn->get_net() ? drawn->get_net()->get_name() : std::string();
}

std::string GuiNetStub::get_name() const
{
    return _net_stub ? _net_stub->get_id() : std::string();
}

Value GuiNetStub::value_at(int time) const
{
    if (Net* own = net(NetSide::Inside))
        return own->get_value_seen_by(time, nullptr);
    // Without a net the answer is one undefined bit, so paint needs no special case.
    return Value(LogicLevel::undefined, 1);
}

// The text is a snapshot for the current time, so it has to be rebuilt whenever the net changes.
// Without a net only the name line is written.
void GuiNetStub::tooltip_text()
{
    QString text = QStringLiteral("Net name: <i>") + html(display_name()) + QStringLiteral("</i>");
    if (net(NetSide::Inside)) {
        const Value value = value_at(_current_time());
        text += QStringLiteral("<br>Size: <i>") + QString::number(static_cast<unsigned>(value.width()));
        text += QStringLiteral("</i><br>Value: <i>") + html(value.to_string()) + QStringLiteral("</i>");
    }
    setToolTip(text);
}

void GuiNetStub::store_layout()
{
    if (!_net_stub)
        return;
    Dict& record = _net_stub->get_or_add_dict(layout_key);
    const QPointF at = scenePos();
    record.set_double("x", stored_coordinate(at.x()));
    record.set_double("y", stored_coordinate(at.y()));
    record.set_bool("net_stub", true);
    // This is the stub's id, not the name of the net it shows.
    record.set_string("name", get_name());
}

void GuiNetStub::load_layout()
{
    if (!_net_stub)
        return;
    // The stub moves only after both coordinates are read, so a record with "x" but no "y" leaves
    // it where it was. The rethrown error adds the stub's id to tell which record failed.
    try {
        Dict& record = _net_stub->get_dict(layout_key);
        const double x = sane_coordinate(record.get_double("x"));
        const double y = sane_coordinate(record.get_double("y"));
        set_pos(static_cast<float>(x), static_cast<float>(y));
    } catch (const Error& error) {
        throw Error("Net stub '%s': %s", get_name().c_str(), error.message.c_str());
    }
}

// Neither argument may be null. When the net is not drawn, only _net ties the stub to it, and
// net() then answers from there.
void GuiNetStub::bind_to_port(GuiPort* port, Net* net)
{
    Port* core = port->port();
    const NetSide side = port->get_node() ? NetSide::Outside : NetSide::Inside;
    // The core net first: a port it refuses leaves the stub unbound.
    if (core && core->get_net(side) != net)
        net->add_port(core, side);
    // Qt has to be told before the net changes, because the item's extent depends on the name
    // shown.
    prepareGeometryChange();
    _net = net;
    GuiCircuit* canvas = gui_circuit();
    GuiNet* drawn = canvas ? canvas->find_net(net->get_name()) : nullptr;
    if (drawn) {
        drawn->connect_ports(this, port, false);
        drawn->_add_port(this);
        drawn->_add_port(port);
    }
    tooltip_text();
    update();
}

// Refuses a net drawn as root, middle and leaf in one line, but allows a stub on a wire whose
// middle piece branches to two leaves.
bool GuiNetStub::can_disconnect() const
{
    return get_segment() && net(NetSide::Inside) && !single_wire_far_end();
}

// Recognises exactly three pieces in a chain. A stub on the root gets the leaf and a stub on the
// leaf gets the root; a fourth piece or a branch gives null.
GuiNetSegment* GuiNetStub::single_wire_far_end() const
{
    GuiNetSegment* segment = get_segment();
    if (!segment)
        return nullptr;
    GuiNetSegment* root = segment->root();
    if (root->child_count() != 1)
        return nullptr;
    GuiNetSegment* middle = root->child(0);
    if (middle->child_count() != 1 || middle->child(0)->child_count() != 0)
        return nullptr;
    GuiNetSegment* leaf = middle->child(0);
    if (segment == root)
        return leaf;
    return segment == leaf ? root : nullptr;
}

void GuiNetStub::disconnect(bool)
{
    run_canvas_edit(host(), document(), "Disconnect", [this] {
        // The name goes with the net, and the item's extent with the name.
        prepareGeometryChange();
        // If this stayed set, net() would fall back to the bound net once the drawn one is left.
        _net = nullptr;
        leave_gui_net();
        if (GuiCircuit* canvas = gui_circuit())
            emit canvas->layout_changed();
        tooltip_text();
        update();
    });
}

void GuiNetStub::start_rename()
{
    if (GuiNetSegment* segment = get_segment())
        segment->start_rename();
}

// The corner radius equals half the height, so both ends are semicircles. With e = 20 and h = 8
// the tag spans x from -28 to 28 and y from -8 to 8.
QPainterPath GuiNetStub::_tag() const
{
    const double e = _half_length();
    const double h = get_size() / 2;
    QPainterPath tag;
    tag.addRoundedRect(QRectF(-e - h, -h, 2 * (e + h), 2 * h), h, h);
    return tag;
}

void GuiNetStub::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    update_facing();
    const Look& look = _look();
    const Value value = value_at(_current_time());
    GuiNet* drawn = gui_net();
    // Asks the drawn net, not net(), so a stub that is bound without a wire stays grey even though
    // it has a value.
    const QBrush fill(drawn && drawn->get_net() ? value_colour(value) : QColor("lightgrey"));
    const QPainterPath tag = _tag();
    painter->setPen(look.outline);
    painter->setBrush(fill);
    painter->drawPath(tag);
    if (is_selected()) {
        painter->setPen(look.selected);
        painter->setBrush(look.selected_brush);
    } else if (is_hovered() || (drawn && drawn->has_hovered_segment())) {
        painter->setPen(look.highlight);
        painter->setBrush(look.highlight_brush);
    } else {
        painter->setPen(look.normal);
        painter->setBrush(fill);
    }
    // The second copy, one unit up and left, carries the state's colours and leaves the first
    // showing as a rim at the lower right. Selection wins over hovering.
    painter->drawPath(tag.translated(-1, -1));
    _paint_name(painter);
    _paint_value(painter, value);
}

void GuiNetStub::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    const bool editable = host().is_editable();
    const bool has_net = net(NetSide::Inside) != nullptr;
    const QPointF press = drag_start_mouse_pos();
    // Connect needs a missing net and Disconnect a present one, so the two conditions never hold
    // together. The trace entry has no condition and looks the net up again when it is chosen.
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("list-add", "Add port trace",
                       [this] {
                           if (Net* traced = net(NetSide::Inside))
                               host().add_net_trace(traced);
                       }),
        PopupMenuEntry("Connect", [this, press] { gui_circuit()->scene()->begin_connection(press, this); },
                       editable && !has_net),
        PopupMenuEntry("Disconnect", [this] { disconnect(false); }, editable && can_disconnect()),
    };
    PopupMenu menu(entries, QString());
    menu.run(event->screenPos());
    event->accept();
}
