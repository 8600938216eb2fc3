#pragma once

#include <functional>
#include <string>
#include <vector>

class Dict;

// The wire of a net as its "layout" record keeps it: one tree under
// "segment_layout", or numbered trees under "segment_layouts" ("0", "1", ...
// up to the first gap) once the wire falls into pieces. Each tree node is a
// bend or an end; an end names the port it lies on at "port_name", by its
// path from the circuit that holds the net ("u1.b" on a part, "b" on the
// circuit itself).
class NetLayoutTrees {
public:
    // The trees of a "layout" record; none when it keeps no wire.
    static std::vector<Dict*> trees(Dict& layout);
    // Every node of every tree, each before its children; `visit` returns
    // false to stay out of the node's children.
    static void visit(Dict& layout, const std::function<bool(Dict&)>& visit);
    // Every end on the port at `old_path` names `new_path` instead.
    static void rename_port(Dict& layout, const std::string& old_path, const std::string& new_path);
};
