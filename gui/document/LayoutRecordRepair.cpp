#include "document/LayoutRecordRepair.h"

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Dict.h"
#include "document/LaidOutCircuit.h"
#include "document/NodeLayout.h"
#include "document/LayoutNumber.h"

#include <cmath>
#include <utility>

namespace {

// What a box side beyond any drawing is brought down to.
constexpr double largest_box_side = scene_half_height;

// The key tests look at the first letter first: the keys every record has
// ("name", "pid", "port_name", "children") are told apart at once. An empty
// key's first letter is the terminating zero.
bool is_coordinate_key(const std::string& key)
{
    switch (key[0]) {
    case 'x':
    case 'y':
    case 'w':
    case 'h':
        return key.size() == 1;
    case 'r':
        return key.size() == 6 && key.compare(0, 5, "rect.") == 0;
    default:
        return false;
    }
}

bool is_truth_key(const std::string& key)
{
    switch (key[0]) {
    case 'f':
        return key == "flip";
    case 'b':
        return key == "border";
    case 'p':
        return key == "paint_bg";
    default:
        return false;
    }
}

bool is_number_key(const std::string& key)
{
    switch (key[0]) {
    case 'x':
    case 'y':
    case 'h':
    case 'r':
        return is_coordinate_key(key);
    case 'w':
        return key.size() == 1 || key == "win.w" || key == "win.h";
    case 'c':
        return key == "component_side";
    case 'b':
        return key == "border_thick" || key == "border_style" || key == "border_colour" || key == "background_colour";
    case 'f':
        return key == "font_size";
    case 's':
        return key == "scale";
    case 't':
        return key == "text_colour";
    default:
        return false;
    }
}

// Every value of the record is of the kind its key asks for, and no
// coordinate lies beyond any drawing. One walk over the few entries, without
// a look-up: nearly every record read is sound.
bool is_sound(const Dict& record)
{
    for (const auto& [key, value] : record.doubles())
        if (is_truth_key(key) || (is_coordinate_key(key) && !(std::abs(value) <= layout_coordinate_limit)))
            return false;
    for (const auto& [key, value] : record.bools())
        if (is_number_key(key))
            return false;
    const auto foreign = [](const std::string& key) { return is_number_key(key) || is_truth_key(key); };
    for (const auto& [key, value] : record.strings())
        if (foreign(key))
            return false;
    for (const auto& [key, value] : record.dicts())
        if (foreign(key))
            return false;
    for (const auto& [key, value] : record.lists())
        if (foreign(key))
            return false;
    return true;
}

// The keys of nested records, asked for in every record read: made once.
const std::string comment_key = "comment";
const std::string children_key = "children";

// The record's comment record, if it has one, without a key made anew.
void repair_comment_of(Dict& record, const std::string& owner)
{
    const Dict& reading = record;
    if (reading.dicts().count(comment_key))
        LayoutRecordRepair::comment(record.get_dict(comment_key), owner);
}

}

LayoutRecordRepair* LayoutRecordRepair::_active = nullptr;

LayoutRecordRepair::LayoutRecordRepair() : _outer(_active)
{
    _active = this;
}

LayoutRecordRepair::~LayoutRecordRepair()
{
    _active = _outer;
}

void LayoutRecordRepair::_note(const std::string& owner, const char* key)
{
    if (_active)
        _active->_repaired << QString::fromStdString(owner) + QStringLiteral(": ") + QLatin1String(key);
}

bool LayoutRecordRepair::_drop_other_kinds(Dict& record, const std::string& key, bool keep_double, bool keep_bool)
{
    const Dict& reading = record;
    bool dropped = false;
    if (!keep_double && reading.has_double(key)) {
        record.doubles().erase(key);
        dropped = true;
    }
    if (!keep_bool && reading.has_bool(key)) {
        record.bools().erase(key);
        dropped = true;
    }
    if (reading.has_string(key)) {
        record.remove_string(key);
        dropped = true;
    }
    if (reading.has_dict(key)) {
        record.remove_dict(key);
        dropped = true;
    }
    if (reading.has_list(key)) {
        record.remove_list(key);
        dropped = true;
    }
    return dropped;
}

void LayoutRecordRepair::_number(Dict& record, const char* key, double fallback, double reach,
                                 const std::string& owner)
{
    const Dict& reading = record;
    const auto found = reading.doubles().find(key);
    if (found != reading.doubles().end()) {
        // Drawings may well reach past the scene's least extent; only a value
        // no drawing reaches is brought back onto its edge.
        if (std::abs(found->second) <= layout_coordinate_limit)
            return;
        record.set_double(key, std::isnan(found->second) ? fallback : std::copysign(reach, found->second));
        _note(owner, key);
        return;
    }
    if (!_drop_other_kinds(record, key, true, false))
        return;
    record.set_double(key, fallback);
    _note(owner, key);
}

void LayoutRecordRepair::_truth(Dict& record, const char* key, bool fallback, const std::string& owner)
{
    const Dict& reading = record;
    if (reading.has_bool(key) || !_drop_other_kinds(record, key, false, true))
        return;
    record.set_bool(key, fallback);
    _note(owner, key);
}

void LayoutRecordRepair::node(Component& component)
{
    const std::string& owner = component.get_name();
    if (LaidOutCircuit::node_record(component))
        _node_record(component.get_dict("layout").get_dict("node"), owner);
    // Read through the constant side: asking the other makes a comment.
    const CommentableObject& commented = component;
    if (commented.comment().has_dict("layout"))
        comment(component.comment().get_dict("layout"), owner);
    static const std::string record_key = "node_layout";
    for (Port* item : component.get_ports()) {
        const auto found = item->dicts().find(record_key);
        if (found == item->dicts().end())
            continue;
        // Named only when it needs repairs: a sound layout builds no text.
        const Dict& record = *found->second;
        if (!is_sound(record) || record.dicts().count(comment_key))
            port(item->get_dict(record_key), owner + "." + item->get_name());
    }
}

void LayoutRecordRepair::_node_record(Dict& record, const std::string& owner)
{
    if (is_sound(record)) {
        repair_comment_of(record, owner);
        return;
    }
    _number(record, "x", 0, scene_half_width, owner);
    _number(record, "y", 0, scene_half_height, owner);
    _number(record, "w", NodeLayout::default_box_side, largest_box_side, owner);
    _number(record, "h", NodeLayout::default_box_side, largest_box_side, owner);
    _truth(record, "flip", false, owner);
    repair_comment_of(record, owner);
}

void LayoutRecordRepair::port(Dict& record, const std::string& owner)
{
    if (is_sound(record)) {
        repair_comment_of(record, owner);
        return;
    }
    _number(record, "x", 0, scene_half_width, owner);
    _number(record, "y", 0, scene_half_height, owner);
    // A side that is no number leaves the port to the end of its column.
    _number(record, "component_side", NodeLayout::unplaced_port_side, NodeLayout::unplaced_port_side, owner);
    repair_comment_of(record, owner);
}

void LayoutRecordRepair::net(Dict& layout, const std::string& owner)
{
    static const std::string one_tree = "segment_layout";
    static const std::string several_trees = "segment_layouts";
    const Dict& reading = layout;
    if (reading.dicts().count(one_tree))
        _tree(layout.get_dict(one_tree), owner);
    if (const auto trees = reading.dicts().find(several_trees); trees != reading.dicts().end())
        for (const auto& [key, tree] : std::as_const(*trees->second).dicts())
            _tree(*tree, owner);
}

void LayoutRecordRepair::_tree(Dict& record, const std::string& owner)
{
    if (!is_sound(record)) {
        _number(record, "x", 0, scene_half_width, owner);
        _number(record, "y", 0, scene_half_height, owner);
    }
    repair_comment_of(record, owner);
    const Dict& reading = record;
    if (const auto children = reading.lists().find(children_key); children != reading.lists().end())
        for (Dict* child : children->second)
            _tree(*child, owner);
}

void LayoutRecordRepair::comment(Dict& record, const std::string& owner)
{
    if (is_sound(record))
        return;
    _number(record, "x", 0, scene_half_width, owner);
    _number(record, "y", 0, scene_half_height, owner);
    _truth(record, "border", true, owner);
    _truth(record, "paint_bg", true, owner);
    // Look the reader can do without: a value of another kind is dropped.
    for (const char* key : {"border_thick", "border_style", "font_size", "border_colour", "text_colour",
                            "background_colour"}) {
        const Dict& reading = record;
        if (!reading.has_double(key) && _drop_other_kinds(record, key, true, false))
            _note(owner, key);
    }
    // The box is read whole or not at all.
    const char* const box[] = {"rect.x", "rect.y", "rect.w", "rect.h"};
    int numbers = 0;
    for (const char* key : box)
        numbers += record.has_double(key) ? 1 : 0;
    bool others = false;
    if (numbers < 4)
        for (const char* key : box)
            others |= _drop_other_kinds(record, key, false, false);
    // A missing one is the reader's error to tell; one of another kind
    // takes the whole box with it.
    if (others) {
        for (const char* key : box)
            record.doubles().erase(key);
        _note(owner, "rect");
        return;
    }
    _number(record, "rect.x", 0, scene_half_width, owner);
    _number(record, "rect.y", 0, scene_half_height, owner);
    _number(record, "rect.w", 0, largest_box_side, owner);
    _number(record, "rect.h", 0, largest_box_side, owner);
}

void LayoutRecordRepair::view(Dict& record, const std::string& owner)
{
    if (is_sound(record))
        return;
    // A view needs all of its numbers: one that is no number leaves the
    // circuit without a view record, shown from its drawing's top left.
    for (const char* key : {"x", "y", "scale", "win.w", "win.h"}) {
        const Dict& reading = record;
        if (reading.has_double(key) || !_drop_other_kinds(record, key, true, false))
            continue;
        for (const char* number : {"x", "y", "scale", "win.w", "win.h"})
            record.doubles().erase(number);
        _note(owner, key);
        return;
    }
}
