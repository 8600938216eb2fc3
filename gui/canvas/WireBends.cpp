#include "canvas/WireBends.h"

#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// As far as a wire between two pins of one part keeps from its box.
constexpr double clearance = 15;
// Between two thin wires' bends; wider wires keep half their widths more.
constexpr double gap = 8;

struct Bend {
    GuiNetSegment* upright = nullptr;
    double x = 0;
    double top = 0;
    double bottom = 0;
    double pen = 0;
    // -1 when the wire leaves the part's pin to the left, +1 to the right.
    int outward = 0;
    // The farthest out the bend may go before it enters the box at the
    // wire's other end.
    double limit = 0;
    // Of bends that would share a line, the one of lower rank turns nearer
    // the part. Wires that go down from their far end to the pin nest with
    // the topmost far end nearest, wires that go up the other way round:
    // nested so, they do not cross.
    double rank = 0;
};

int outward_of(const GuiPort& pin)
{
    return pin.wire_point().x() < pin.get_node()->sceneBoundingRect().center().x() ? -1 : 1;
}

std::optional<Bend> bend_of_wire_at(GuiPort& pin)
{
    GuiNetSegment* root = pin.get_segment() ? pin.get_segment()->root() : nullptr;
    if (!root || !root->is_simple_chain_root())
        return std::nullopt;
    GuiNetSegment* upright = root->child(0);
    const GuiPort* first = root->port();
    const GuiPort* last = upright->child(0)->port();
    if (!first || !last)
        return std::nullopt;
    const GuiPort& far = first == &pin ? *last : *first;
    // A wire between two pins of the part goes round it as it was drawn.
    if (far.get_node() == pin.get_node())
        return std::nullopt;

    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    // Only a box has edges that its wires must come from outside of; a
    // symbol's pins stand where its drawing puts them.
    for (const GuiPort* end : {static_cast<const GuiPort*>(&pin), &far}) {
        if (!end->get_node() || end->is_dot())
            continue;
        const double x = end->wire_point().x();
        if (outward_of(*end) < 0)
            high = std::min(high, x - clearance);
        else
            low = std::max(low, x + clearance);
    }
    Bend bend;
    bend.upright = upright;
    bend.outward = outward_of(pin);
    bend.x = upright->x();
    // Parts too close for a bend between them keep it where it is.
    if (low <= high)
        bend.x = std::clamp(bend.x, low, high);
    bend.limit = low > high ? bend.x : bend.outward < 0 ? low : high;
    const double pin_y = pin.wire_point().y();
    const double far_y = far.wire_point().y();
    bend.top = std::min(pin_y, far_y);
    bend.bottom = std::max(pin_y, far_y);
    bend.pen = upright->pen_width();
    bend.rank = pin_y >= far_y ? far_y : -far_y;
    return bend;
}

bool share_a_line(const Bend& bend, double x, const Bend& other)
{
    return std::abs(x - other.x) < gap + (bend.pen + other.pen) / 2 && bend.top <= other.bottom
           && other.top <= bend.bottom;
}

} // namespace

void WireBends::place_around(GuiNode& node)
{
    std::vector<Bend> bends;
    for (GuiPort* pin : node.port_items())
        if (std::optional<Bend> bend = bend_of_wire_at(*pin))
            bends.push_back(*bend);
    // Nearest the part first, each then set as near as the ones before leave
    // room for.
    std::sort(bends.begin(), bends.end(), [](const Bend& a, const Bend& b) {
        const double a_out = a.outward * a.x;
        const double b_out = b.outward * b.x;
        return a_out != b_out ? a_out < b_out : a.rank < b.rank;
    });
    for (auto bend = bends.begin(); bend != bends.end(); ++bend) {
        double x = bend->x;
        for (bool moved = true; moved;) {
            moved = false;
            for (auto other = bends.begin(); other != bend; ++other)
                if (share_a_line(*bend, x, *other)) {
                    x = other->x + bend->outward * (gap + (bend->pen + other->pen) / 2);
                    moved = true;
                }
        }
        bend->x = bend->outward < 0 ? std::max(x, bend->limit) : std::min(x, bend->limit);
    }
    // The wires keep their shares of the way as they were, and every step of
    // a drag places the bends afresh from them: where they end up depends on
    // where the part stands, not on the way it took there.
    for (const Bend& bend : bends)
        if (bend.x != bend.upright->x()) {
            bend.upright->setPos(bend.x, bend.upright->y());
            bend.upright->realign_neighbours();
        }
}
