/*
 * Finds the trees of a net's wire in its layout record and walks them depth first. visit() takes
 * its roots from trees(), and rename_port() is a visit that rewrites matching names in place.
 */
#include "document/NetLayoutTrees.h"

#include "Dict.h"

namespace {

void visit_node(Dict& node, const std::function<bool(Dict&)>& visit)
{
    if (!visit(node) || !node.has_list("children"))
        return;
    for (Dict* child : node.get_list("children"))
        visit_node(*child, visit);
}

} // namespace

// The pointers lead into `layout` itself, so changes made through them change the record.
std::vector<Dict*> NetLayoutTrees::trees(Dict& layout)
{
    // The one tree wins, as it does when the wire is drawn.
    if (layout.has_dict("segment_layout"))
        return {&layout.get_dict("segment_layout")};
    std::vector<Dict*> found;
    if (!layout.has_dict("segment_layouts"))
        return found;
    Dict& numbered = layout.get_dict("segment_layouts");
    // With "0", "1" and "3" present, the loop ends at the missing "2" and returns two trees.
    for (int index = 0; numbered.has_dict(std::to_string(index)); ++index)
        found.push_back(&numbered.get_dict(std::to_string(index)));
    return found;
}

void NetLayoutTrees::visit(Dict& layout, const std::function<bool(Dict&)>& visit)
{
    for (Dict* tree : trees(layout))
        visit_node(*tree, visit);
}

void NetLayoutTrees::rename_port(Dict& layout, const std::string& old_path, const std::string& new_path)
{
    visit(layout, [&](Dict& node) {
        // The whole path is compared, so renaming "u1.b" leaves "u1.bus" alone.
        if (node.has_string("port_name") && node.get_string("port_name") == old_path)
            node.set_string("port_name", new_path);
        return true;
    });
}
