/*
 * Walks a layout's JSON tree, mends values of the wrong kind or size and lists the path of what it
 * mended. Qt's JSON classes hand out copies of nested values, so `_object` and `_each_object` take
 * a member out, pass it to a repair function and put it back when that reports a change. The flag
 * must therefore reach the top through every level, or a repair further down is lost. `_layout`
 * calls itself for embedded circuits and `_tree` for children, while a chain of Place records on
 * the stack remembers the way down.
 */
#include "app/LayoutRecordRepair.h"

#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/LayoutNumber.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// What a box side beyond any drawing is brought down to.
constexpr double largest_box_side = scene_half_height;

QString record_name(const QJsonObject& record, int index)
{
    // A name that is missing or no string reads as empty here, so the third element of an array
    // without a name is listed as "2".
    const QString name = record.value("name").toString();
    return name.isEmpty() ? QString::number(index) : name;
}

}

// Builds the path from the outermost record inwards; the recursion ends at the layout itself,
// which has no key and adds nothing. For port "a" of the embedded circuit in node "s1" it gives
// "nodes/s1/circuit/ports/a", to which the caller appends the key of the value.
QString LayoutRecordRepair::Place::text() const
{
    if (!key)
        return QString();
    const QString outer_text = outer ? outer->text() : QString();
    QString own = (outer_text.isEmpty() ? QString() : outer_text + "/") + QLatin1String(key);
    if (record)
        own += "/" + record_name(*record, index);
    return own;
}

QStringList LayoutRecordRepair::repair(QJsonObject& layout)
{
    QStringList changed;
    LayoutRecordRepair(changed)._layout(layout, Place{});
    return changed;
}

// The walks write a record back only when something in it changed: a sound
// layout of thousands of records is read, not rebuilt.
template <class Repair>
bool LayoutRecordRepair::_object(QJsonObject& record, const char* key, const Place& where, Repair repair)
{
    // A missing member, or one that is no object, stays as it is; converted, it would read as an
    // empty object.
    if (!record.value(key).isObject())
        return false;
    QJsonObject object = record.value(key).toObject();
    // The new Place points at the caller's `where` and `key`, so it holds only while the repair
    // runs and must not be kept.
    if (!repair(object, Place{&where, key, nullptr, -1}))
        return false;
    record.insert(key, object);
    return true;
}

template <class Repair>
bool LayoutRecordRepair::_each_object(QJsonObject& record, const char* key, const Place& where, Repair repair)
{
    if (!record.value(key).isArray())
        return false;
    QJsonArray array = record.value(key).toArray();
    bool changed = false;
    for (int i = 0; i < array.size(); ++i) {
        // Skipped elements still count, so an index in a path is the element's position in the
        // file.
        if (!array[i].isObject())
            continue;
        QJsonObject element = array[i].toObject();
        if (repair(element, Place{&where, key, &element, i})) {
            // `element` is a copy: without this line its repair would not reach the array.
            array[i] = element;
            changed = true;
        }
    }
    if (changed)
        record.insert(key, array);
    return changed;
}

bool LayoutRecordRepair::_layout(QJsonObject& layout, const Place& where)
{
    const auto tree = [this](QJsonObject& record, const Place& at) { return _tree(record, at); };
    // The results are gathered with `|=`, which evaluates its right side even when `changed` is
    // already true. With `||` the first repair would end the walk and leave the later records as
    // they were.
    bool changed = _each_object(layout, "nodes", where, [this](QJsonObject& element, const Place& at) {
        const bool node = _object(element, "node", at,
                                  [this](QJsonObject& record, const Place& node_at) { return _node(record, node_at); });
        const bool circuit = _object(element, "circuit", at, [this](QJsonObject& record, const Place& circuit_at) {
            return _layout(record, circuit_at);
        });
        // Both calls are made before this line for the same reason: a repaired node must not keep
        // its circuit from being looked at.
        return node || circuit;
    });
    changed |= _each_object(layout, "nets", where, [this, tree](QJsonObject& net, const Place& at) {
        const bool one = _object(net, "segment_layout", at, tree);
        const bool several = _object(net, "segment_layouts", at, [this, tree](QJsonObject& trees, const Place& trees_at) {
            bool any = false;
            // `keys()` returns a list of its own, so `_object` may insert into `trees` during the
            // loop. The UTF-8 bytes of the key are a temporary that lives until the `_object` call
            // returns, as long as the Place pointing at them is in use.
            for (const QString& key : trees.keys())
                any |= _object(trees, key.toUtf8().constData(), trees_at, tree);
            return any;
        });
        return one || several;
    });
    changed |= _each_object(layout, "ports", where, [this](QJsonObject& port, const Place& at) { return _port(port, at); });
    changed |= _each_object(layout, "comments", where,
                            [this](QJsonObject& comment, const Place& at) { return _comment(comment, at); });
    changed |= _each_object(layout, "view", where, [this](QJsonObject& view, const Place& at) { return _view(view, at); });
    return changed;
}

bool LayoutRecordRepair::_node(QJsonObject& node, const Place& where)
{
    bool changed = _number(node, "x", 0, scene_half_width, where);
    changed |= _number(node, "y", 0, scene_half_height, where);
    // The two limits serve different cases: a width of "wide" becomes the default side, while a
    // number beyond the coordinate limit becomes the largest side.
    changed |= _number(node, "w", GuiNode::default_box_side, largest_box_side, where);
    changed |= _number(node, "h", GuiNode::default_box_side, largest_box_side, where);
    changed |= _truth(node, "flip", false, where);
    changed |= _object(node, "comment", where,
                       [this](QJsonObject& comment, const Place& at) { return _comment(comment, at); });
    changed |= _each_object(node, "ports", where, [this](QJsonObject& port, const Place& at) { return _port(port, at); });
    return changed;
}

bool LayoutRecordRepair::_port(QJsonObject& port, const Place& where)
{
    bool changed = _number(port, "x", 0, scene_half_width, where);
    changed |= _number(port, "y", 0, scene_half_height, where);
    // A side that is no number leaves the port to the end of its column.
    changed |= _number(port, "component_side", GuiPort::unplaced_side, GuiPort::unplaced_side, where);
    changed |= _object(port, "comment", where,
                       [this](QJsonObject& comment, const Place& at) { return _comment(comment, at); });
    return changed;
}

bool LayoutRecordRepair::_tree(QJsonObject& tree, const Place& where)
{
    bool changed = _number(tree, "x", 0, scene_half_width, where);
    changed |= _number(tree, "y", 0, scene_half_height, where);
    changed |= _object(tree, "comment", where,
                       [this](QJsonObject& comment, const Place& at) { return _comment(comment, at); });
    changed |= _each_object(tree, "children", where, [this](QJsonObject& child, const Place& at) { return _tree(child, at); });
    return changed;
}

bool LayoutRecordRepair::_comment(QJsonObject& comment, const Place& where)
{
    bool changed = _number(comment, "x", 0, scene_half_width, where);
    changed |= _number(comment, "y", 0, scene_half_height, where);
    changed |= _truth(comment, "border", true, where);
    changed |= _truth(comment, "paint_bg", true, where);
    // Look and box the reader can do without: one that is no number is dropped.
    for (const char* key : {"border_thick", "border_style", "font_size", "border_colour", "text_colour",
                            "background_colour"}) {
        // The test for presence keeps an absent key from being listed as a change.
        if (comment.contains(key) && !comment.value(key).isDouble()) {
            comment.remove(key);
            _changed << where.text() + "/" + key;
            changed = true;
        }
    }
    // The box is read whole or not at all.
    const char* const box[] = {"rect.x", "rect.y", "rect.w", "rect.h"};
    const auto is_number = [&comment](const char* key) { return comment.value(key).isDouble(); };
    const auto is_there = [&comment](const char* key) { return comment.contains(key); };
    // A comment with no box at all passes on, and the calls below then find no key to repair. One
    // with just "rect.x" and "rect.y", or with a text as "rect.w", loses all four keys and is
    // listed once, as "rect".
    if (!std::all_of(std::begin(box), std::end(box), is_number)
        && std::any_of(std::begin(box), std::end(box), is_there)) {
        for (const char* key : box)
            comment.remove(key);
        _changed << where.text() + "/rect";
        return true;
    }
    changed |= _number(comment, "rect.x", 0, scene_half_width, where);
    changed |= _number(comment, "rect.y", 0, scene_half_height, where);
    changed |= _number(comment, "rect.w", 0, largest_box_side, where);
    changed |= _number(comment, "rect.h", 0, largest_box_side, where);
    return changed;
}

bool LayoutRecordRepair::_view(QJsonObject& view, const Place& where)
{
    // A view needs all of its numbers: one that is no number leaves the
    // circuit without a view record, shown from its drawing's top left.
    for (const char* key : {"x", "y", "scale", "win.w", "win.h"}) {
        // An absent number is not noticed here, only one of another kind. The first such value
        // ends the check, as the emptied view has nothing left to look at.
        if (view.contains(key) && !view.value(key).isDouble()) {
            view = QJsonObject();
            _changed << where.text() + "/" + key;
            return true;
        }
    }
    return false;
}

bool LayoutRecordRepair::_number(QJsonObject& record, const char* key, double fallback, double reach,
                                 const Place& where)
{
    if (!record.contains(key))
        return false;
    const QJsonValue value = record.value(key);
    double number = fallback;
    if (value.isDouble()) {
        // Drawings may well reach past the scene's least extent; only a value
        // no drawing reaches is brought back onto its edge.
        const double read = value.toDouble();
        if (std::abs(read) <= layout_coordinate_limit)
            return false;
        // The sign is kept, so the item stays on its side of the scene: an "x" of -1e300 lands on
        // -scene_half_width, not on the right edge or at 0.
        number = std::copysign(reach, read);
    }
    record.insert(key, number);
    _changed << where.text() + "/" + key;
    return true;
}

bool LayoutRecordRepair::_truth(QJsonObject& record, const char* key, bool fallback, const Place& where)
{
    // Numbers and texts are not converted: a "border" of 0 becomes true, its fallback, and a
    // "flip" of 1 becomes false.
    if (!record.contains(key) || record.value(key).isBool())
        return false;
    record.insert(key, fallback);
    _changed << where.text() + "/" + key;
    return true;
}
