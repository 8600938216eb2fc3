/*
 * Keeps a stack of circuits whose last entry is the level on screen, and translates element names
 * between that level and the root. Entering a sub-circuit pushes onto the stack and leaving pops,
 * but the first entry stays. Moves end in _level_changed, so the undo actions and layout file
 * match the new level. Port and net lookups try the shown circuit first; a leading "::" lets them
 * fall back to the root.
 */
#include "document/CoreModel.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "document/LaidOutCircuit.h"

LaidOutCircuit* CoreModel::get_current_circuit() const
{
    return _navigation.empty() ? nullptr : _navigation.back();
}

LaidOutCircuit* CoreModel::get_current_file_circuit() const
{
    LaidOutCircuit* shown = get_current_circuit();
    return shown ? dynamic_cast<LaidOutCircuit*>(shown->get_enclosing_file_circuit()) : nullptr;
}

// Needs a non-empty stack. Both throws come before the push, so a failed call leaves the shown
// level as it was.
void CoreModel::enter_sub_circuit(const std::string& instance_name)
{
    LaidOutCircuit* shown = get_current_circuit();
    // Must precede the lookup, so that the pointer pushed below is one found after propagation.
    shown->propagate_to_instances();
    Component* component = shown->find_component(instance_name);
    if (!component)
        throw Error("Can't find a component named '%s'.", instance_name.c_str());
    auto* sub_circuit = dynamic_cast<LaidOutCircuit*>(component);
    if (!sub_circuit)
        throw Error("'%s' is a component, not a circuit.", instance_name.c_str());
    _navigation.push_back(sub_circuit);
    _level_changed();
}

void CoreModel::leave_level()
{
    LaidOutCircuit* shown = get_current_circuit();
    // Runs before the pop, while the circuit being left is still the current one.
    if (shown && shown->has_unsaved_changes())
        shown->propagate_to_instances();
    if (_navigation.size() >= 2)
        _navigation.pop_back();
    _level_changed();
}

void CoreModel::leave_to_root()
{
    // Steps through leave_level instead of cutting the stack, so each level with unsaved changes
    // propagates on its way out.
    while (_navigation.size() > 1)
        leave_level();
}

// Restarts from the first entry and goes as deep as the names allow. A missing name or a plain
// component ends the walk without an error, so callers compare the returned circuit to learn
// whether the full path was reached.
LaidOutCircuit* CoreModel::navigate_to_path(const std::vector<std::string>& instance_names)
{
    // erase, not resize(1): g++ 12 warns falsely (-Warray-bounds) on resize's growing branch, never taken here.
    if (_navigation.size() > 1)
        _navigation.erase(_navigation.begin() + 1, _navigation.end());
    for (const std::string& name : instance_names) {
        auto* sub_circuit = dynamic_cast<LaidOutCircuit*>(get_current_circuit()->find_component(name));
        if (!sub_circuit)
            break;
        _navigation.push_back(sub_circuit);
    }
    _level_changed();
    return get_current_circuit();
}

// An imported sub-circuit has a file, a layout file and an undo history of
// its own: what names them follows the level shown.
void CoreModel::_level_changed()
{
    update_undo_redo_actions();
    _show_layout_file();
}

std::string CoreModel::get_circuit_path_text() const
{
    const auto last_component = [](const std::string& path) {
        const std::size_t separator = path.find_last_of("/\\");
        return separator == std::string::npos ? path : path.substr(separator + 1);
    };
    const std::string file_path = _root ? _root->get_file_path() : std::string();
    std::string text = file_path.empty() ? std::string("<UNSAVED>") : last_component(file_path);
    text += "  ::  ";
    // Starts at 1 because the file name already stands for level 0: "amp.x" with levels a and b
    // gives "amp.x  ::  a . b".
    for (std::size_t level = 1; level < _navigation.size(); ++level) {
        if (level > 1)
            text += " . ";
        text += last_component(_navigation[level]->get_name());
    }
    return text;
}

Port* CoreModel::find_port(const std::string& name) const
{
    Port* port = _navigation.empty() ? nullptr : get_current_circuit()->find_port_by_path(name);
    if (!port && _root && name.starts_with("::"))
        port = _root->find_port_by_path(name.substr(2));
    return port;
}

Net* CoreModel::find_net(const std::string& name) const
{
    Net* net = _navigation.empty() ? nullptr : get_current_circuit()->find_net_by_path(name);
    if (!net && _root && name.starts_with("::"))
        net = _root->find_net_by_path(name.substr(2));
    return net;
}

// Inverse of the lookups above: an empty relative path means "not found in this circuit", and the
// "::" added for the root is what find_port and find_net strip.
std::string CoreModel::_element_name(const std::function<std::string(const Circuit&)>& relative_path) const
{
    if (!_navigation.empty()) {
        std::string path = relative_path(*get_current_circuit());
        if (!path.empty())
            return path;
    }
    if (_root) {
        const std::string path = relative_path(*_root);
        if (!path.empty())
            return "::" + path;
    }
    return {};
}

std::string CoreModel::get_port_path(const Port* port) const
{
    return _element_name([port](const Circuit& circuit) { return circuit.port_path(port); });
}

std::string CoreModel::shown_name(const std::string& path) const
{
    if (_navigation.size() <= 1)
        return path;
    std::string shown;
    // The trailing dot stops partial matches: with a.b shown, "a.b.R1" becomes "R1", while
    // "a.bc.R1" becomes "::a.bc.R1".
    for (const std::string& level : get_current_circuit()->get_instance_path())
        shown += level + ".";
    return path.starts_with(shown) ? path.substr(shown.size()) : "::" + path;
}

// Builds a path from the root, the form component_at resolves. It presumes the component sits
// directly in the shown circuit.
std::string CoreModel::shown_component_path(const Component& component) const
{
    std::string path;
    if (LaidOutCircuit* shown = get_current_circuit())
        for (const std::string& name : shown->get_instance_path())
            path += name + ".";
    return path + component.get_name();
}

Component* CoreModel::component_at(const std::string& path) const
{
    LaidOutCircuit* root = get_root_circuit();
    return root ? root->find_component_by_path(path) : nullptr;
}
