#include "CircuitSpec.h"

#include "CircuitFileReader.h"
#include "Error.h"

CircuitSpec::CircuitSpec(const std::string& path, const FileSubstitutes& substitutes) : _name(path), _file_path(path)
{
    CircuitFileReader(*this, substitutes).read();
}

CircuitSpec::CircuitSpec(const std::string& name, const std::string& file_path, CircuitSpec* parent)
    : _name(name), _file_path(file_path), _parent(parent)
{
}

CircuitSpec::~CircuitSpec()
{
    // The nesting depth comes from the file: freeing the tree level by level
    // instead of recursively keeps a deeply nested file from exhausting the
    // stack.
    std::vector<std::unique_ptr<CircuitSpec>> doomed = std::move(_children);
    while (!doomed.empty()) {
        const std::unique_ptr<CircuitSpec> spec = std::move(doomed.back());
        doomed.pop_back();
        for (std::unique_ptr<CircuitSpec>& child : spec->_children)
            doomed.push_back(std::move(child));
        spec->_children.clear();
    }
}

void CircuitSpec::check_declaration_depth() const
{
    // Counted up to just past the limit, whatever the depth.
    int depth = 0;
    for (const CircuitSpec* parent = _parent; parent && depth <= max_declaration_depth; parent = parent->_parent)
        ++depth;
    if (depth > max_declaration_depth)
        throw Error("Error in %s: Circuit '%s' is nested more than %d levels deep.", get_file_path().c_str(),
                    _name.c_str(), max_declaration_depth);
}

std::string CircuitSpec::get_file_path() const
{
    for (const CircuitSpec* spec = this; spec; spec = spec->_parent)
        if (!spec->_file_path.empty())
            return spec->_file_path;
    return std::string();
}
