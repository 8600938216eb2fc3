/*
 * Measures the items on a canvas in scene coordinates and reports as text what moved and where
 * wires are badly drawn. placements turns the canvas into a map from item names to rectangles, and
 * moved compares two such maps, taken before and after an action. The other public functions walk
 * the wire trees from the roots of each net down through the children and return one line per
 * finding, so an empty list means that nothing was found. The canvas is only read.
 */
#include "Support/CanvasGeometry.h"

#include "Circuit/Net.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/NetStub.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace canvas_geometry {

namespace {

// In scene units. It decides both whether two places are equal and how finely placements sorts the
// pieces of a net.
constexpr double tolerance = 1e-3;

QString text(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x(), 0, 'g', 10).arg(point.y(), 0, 'g', 10);
}

bool near(double a, double b)
{
    return std::abs(a - b) <= tolerance;
}

bool near(const QRectF& a, const QRectF& b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

// The pieces of a tree as rectangles from start to end. Trees and children
// are kept in no lasting order, so a net's pieces are compared sorted.
void collect_pieces(std::vector<QRectF>& pieces, const GuiNetSegment& segment)
{
    // Left as it runs: a piece that goes left or up has a negative width or height, so turning a
    // piece round counts as a move.
    pieces.emplace_back(segment.scenePos(), segment.end_point());
    for (const GuiNetSegment* child : segment.children())
        collect_pieces(pieces, *child);
}

// A key not yet taken: items of one name (two notes of one text) are told
// apart by their order.
void insert_unique(QMap<QString, QRectF>& places, const QString& key, const QRectF& place)
{
    // The first item keeps the plain key, the second gets " #2" and the third " #3". A plain
    // insert would replace the earlier item and lose it from the comparison.
    QString unique = key;
    for (int n = 2; places.contains(unique); ++n)
        unique = key + QStringLiteral(" #") + QString::number(n);
    places.insert(unique, place);
}

// The prefix keeps a stub and a port of the same name apart in the map.
QString port_key(const GuiPort& item)
{
    if (auto* stub = dynamic_cast<const GuiNetStub*>(&item))
        return QStringLiteral("stub ") + QString::fromStdString(stub->get_name());
    return QStringLiteral("port ") + QString::fromStdString(item.path_name());
}

// Adds the faults of this piece to `loose`, then does the same for its children, so one call on a
// root covers the whole tree.
void check_tree(QStringList& loose, const QString& net, const GuiNetSegment& segment)
{
    const QPointF at = segment.scenePos();
    // A piece starts at its leftmost (topmost) neighbour.
    const bool starts_right = segment.is_horizontal() ? near(at.x(), segment.min_x()) : near(at.y(), segment.min_y());
    if (!starts_right)
        loose << QStringLiteral("net %1: a piece at %2 does not start at its neighbours").arg(net, text(at));
    if (const GuiPort* port = segment.port()) {
        const QPointF wire = port->wire_point();
        // Only the coordinate across the wire is compared: a horizontal piece must lie at the
        // port's height, an upright one at its x. How far along the piece the port sits is not
        // checked.
        const bool meets = segment.is_horizontal() ? near(at.y(), wire.y()) : near(at.x(), wire.x());
        if (!meets)
            loose << QStringLiteral("net %1: the wire at %2 misses its %3 at %4")
                         .arg(net, text(at), port_key(*port), text(wire));
    }
    for (const GuiNetSegment* child : segment.children())
        check_tree(loose, net, *child);
}

// One wire piece with its net's name. The segment still belongs to the canvas, so a Piece must not
// outlive the items there.
struct Piece {
    QString net;
    const GuiNetSegment* segment;
    QRectF place;
};

void add_pieces(std::vector<Piece>& pieces, const QString& net, const GuiNetSegment& segment)
{
    // Normalized, unlike in collect_pieces: the callers compare top with bottom and widen the
    // rectangle with adjusted, which would shrink one of negative width.
    pieces.push_back({net, &segment, QRectF(segment.scenePos(), segment.end_point()).normalized()});
    for (const GuiNetSegment* child : segment.children())
        add_pieces(pieces, net, *child);
}

std::vector<Piece> wire_pieces(const GuiCircuit& canvas)
{
    std::vector<Piece> pieces;
    for (const GuiNet* net : canvas.nets())
        for (const GuiNetSegment* root : net->roots())
            add_pieces(pieces, QString::fromStdString(net->get_net()->get_name()), *root);
    return pieces;
}

// Maps the box through the item's transform to the area it covers in the scene, whereas placements
// pairs the scene position with the untransformed size.
QRectF box_of(const GuiNode& node)
{
    return node.mapRectToScene(QRectF(node.box()));
}

} // namespace

QMap<QString, QRectF> placements(const GuiCircuit& canvas)
{
    QMap<QString, QRectF> places;
    for (const GuiNode* node : canvas.nodes()) {
        places.insert(QStringLiteral("node ") + QString::fromStdString(node->instance_name()),
                      QRectF(node->scenePos(), QSizeF(node->box().size())));
        // Ports count as points: with an empty size, only their position can differ.
        for (const GuiPort* item : node->port_items())
            places.insert(port_key(*item), QRectF(item->scenePos(), QSizeF()));
    }
    for (const GuiPort* item : canvas.ports())
        places.insert(port_key(*item), QRectF(item->scenePos(), QSizeF()));
    for (const GuiComment* comment : canvas.comments()) {
        QString owner = QStringLiteral("free");
        // The owner is part of the key, so a comment that passes to a differently named owner
        // shows up as one gone and one new.
        if (const CommentableGuiElement* element = comment->get_owner()) {
            if (auto* node = dynamic_cast<const GuiNode*>(element))
                owner = QString::fromStdString(node->instance_name());
            else if (auto* item = dynamic_cast<const GuiPort*>(element))
                owner = port_key(*item);
            else
                owner = QStringLiteral("wire");
        }
        insert_unique(places, QStringLiteral("comment %1 \"%2\"").arg(owner, comment->display_text().left(20)),
                      comment->sceneBoundingRect());
    }
    for (const GuiNet* net : canvas.nets()) {
        const QString name = QStringLiteral("net ") + QString::fromStdString(net->get_net()->get_name());
        std::vector<QRectF> pieces;
        for (const GuiNetSegment* root : net->roots())
            collect_pieces(pieces, *root);
        // By place to the tolerance of the comparison: a hair's difference
        // must not swap two pieces that start on one line.
        const auto key = [](const QRectF& piece) {
            // Rounds to whole steps of 0.001: x values 10.0002 and 10.0004 both become 10000, and
            // the next coordinate decides the order.
            return std::make_tuple(std::llround(piece.x() / tolerance), std::llround(piece.y() / tolerance),
                                   std::llround(piece.width() / tolerance), std::llround(piece.height() / tolerance));
        };
        std::sort(pieces.begin(), pieces.end(), [&key](const QRectF& a, const QRectF& b) { return key(a) < key(b); });
        // The number is the place in the sorted order, so a piece added or removed early in a net
        // renumbers the later ones, and these may be reported as moved too.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            places.insert(name + QStringLiteral(" piece ") + QString::number(i), pieces[i]);
    }
    return places;
}

// The first pass finds what is gone or changed, a changed size included; the second only looks for
// new keys. A renamed item therefore gives two lines.
QStringList moved(const QMap<QString, QRectF>& before, const QMap<QString, QRectF>& after)
{
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            lines << it.key() + QStringLiteral(" is gone");
        else if (!near(it.value(), after.value(it.key())))
            lines << QStringLiteral("%1 moved from %2 %3x%4 to %5 %6x%7")
                         .arg(it.key(), text(it.value().topLeft()))
                         .arg(it.value().width())
                         .arg(it.value().height())
                         .arg(text(after.value(it.key()).topLeft()))
                         .arg(after.value(it.key()).width())
                         .arg(after.value(it.key()).height());
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            lines << it.key() + QStringLiteral(" is new");
    return lines;
}

QStringList wires_over_boxes(const GuiCircuit& canvas)
{
    QStringList found;
    for (const Piece& piece : wire_pieces(canvas))
        for (const GuiNode* node : canvas.nodes()) {
            // Shrunk by 2 on each side, so that a wire which ends at the box or runs along its
            // edge is not reported.
            const QRectF inside = box_of(*node).adjusted(2, 2, -2, -2);
            // A straight piece has no width or no height, and QRectF::intersects is false for an
            // empty rectangle, hence the half unit on each side: a wire from (0, 50) to (100, 50)
            // is tested as 101 by 1. A wire stacked below the part is let through; at equal height
            // it counts as over it.
            if (piece.place.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(inside)
                && piece.segment->zValue() >= node->zValue())
                found << QStringLiteral("net %1: the piece at %2 is drawn over part %3")
                             .arg(piece.net, text(piece.place.topLeft()), QString::fromStdString(node->instance_name()));
        }
    return found;
}

QStringList pins_wired_through_their_box(const GuiCircuit& canvas)
{
    QStringList found;
    for (const GuiNode* node : canvas.nodes())
        for (const GuiPort* pin : node->port_items()) {
            const GuiNetSegment* end = pin->get_segment();
            if (!end || pin->is_dot())
                continue;
            // The side is told by the wire point against the box's centre. For a left pin at x -5,
            // a piece from -30 to -5 is fine, while one from -5 to 10 runs inward and is reported.
            const double wire = pin->wire_point().x();
            const bool left = wire < box_of(*node).center().x();
            const bool inward = left ? end->max_x() > wire + tolerance : end->min_x() < wire - tolerance;
            if (inward)
                found << QStringLiteral("%1 is wired from inside its box").arg(port_key(*pin));
        }
    return found;
}

QStringList shared_uprights(const GuiCircuit& canvas)
{
    QStringList found;
    std::vector<Piece> uprights;
    for (const Piece& piece : wire_pieces(canvas))
        if (!piece.segment->is_horizontal())
            uprights.push_back(piece);
    // Starting at i + 1 takes each pair once and never a piece with itself. Two nets that meet in
    // several pairs give several lines.
    for (std::size_t i = 0; i < uprights.size(); ++i)
        for (std::size_t j = i + 1; j < uprights.size(); ++j) {
            const QRectF& a = uprights[i].place;
            const QRectF& b = uprights[j].place;
            // Less than 1 apart in x counts as the same line, and spans that merely touch count as
            // shared: 0 to 50 and 50 to 90 are reported. Pieces of one net may overlap.
            if (uprights[i].net != uprights[j].net && std::abs(a.x() - b.x()) < 1 && a.top() <= b.bottom()
                && b.top() <= a.bottom())
                found << QStringLiteral("nets %1 and %2 share the upright at x %3")
                             .arg(uprights[i].net, uprights[j].net)
                             .arg(a.x());
        }
    return found;
}

QStringList loose_wire_ends(const GuiCircuit& canvas)
{
    QStringList loose;
    for (const GuiNet* net : canvas.nets()) {
        const QString name = QString::fromStdString(net->get_net()->get_name());
        // A net can have several separate trees; their findings all carry the net's name.
        for (const GuiNetSegment* root : net->roots())
            check_tree(loose, name, *root);
    }
    return loose;
}

} // namespace canvas_geometry
