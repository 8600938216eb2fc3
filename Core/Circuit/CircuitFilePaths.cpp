#include "Circuit/Circuit.h"

#include "Circuit/DirectoryPaths.h"
#include "Components/ComponentTypeTable.h"
#include "Error.h"
#include "Support/FileSystemHelpers.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// The circuit reader takes a path with a leading "/" as it stands; the paths
// here follow the same rule so that what is written reads back to the same file.
static bool is_absolute_path(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// The name in the directory: an absolute name as it stands, a separator only
// where neither side has one.
static std::string join_path(const std::string& directory, const std::string& name)
{
    if (directory.empty() || is_absolute_path(name))
        return name;
    if (name.empty())
        return directory;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

// The path made absolute against the working directory, without "." and ".."
// steps or a trailing separator, so that relative_path compares like with like.
static std::string absolute_path_text(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, error);
    if (error)
        throw Error("Cannot make the path '%s' absolute: %s.", path_for_message(path).c_str(),
                    error.message().c_str());
    std::string text = absolute.lexically_normal().generic_string();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Null at the root, and above a circuit that a part model holds inside itself.
static const Circuit* parent_circuit_of(const Component* component)
{
    return dynamic_cast<const Circuit*>(component->get_parent());
}

// Up from the circuit while it is a local sub-circuit, one step at a time.
template <typename Step>
static Circuit* file_circuit_of(const Circuit* circuit, Step step)
{
    while (circuit->is_local_subcircuit()) {
        const Circuit* parent = step(circuit);
        if (!parent)
            break;
        circuit = parent;
    }
    return const_cast<Circuit*>(circuit);
}

bool Circuit::is_external_subcircuit() const
{
    return get_parent() && !_file_path.empty();
}

bool Circuit::is_local_subcircuit() const
{
    return get_parent() && _file_path.empty() && !is_component_type(get_type());
}

Circuit* Circuit::get_file_circuit() const
{
    return file_circuit_of(this, parent_circuit_of);
}

Circuit* Circuit::get_enclosing_file_circuit() const
{
    return file_circuit_of(this, [](const Circuit* circuit) {
        return dynamic_cast<const Circuit*>(circuit->get_parent_circuit());
    });
}

bool Circuit::is_inside_external_definition() const
{
    for (const Circuit* circuit = this; circuit && circuit->get_parent(); circuit = parent_circuit_of(circuit)) {
        if (!circuit->is_local_subcircuit())
            return true;
    }
    return false;
}

std::string Circuit::get_resolved_file_path() const
{
    const Circuit* file_circuit = get_file_circuit();
    const Circuit* parent = parent_circuit_of(file_circuit);
    if (!parent)
        return file_circuit->get_file_path();
    return join_path(directory_part(parent->get_resolved_file_path()), file_circuit->get_file_path());
}

std::string Circuit::resolve_relative_path(const std::string& name) const
{
    return join_path(directory_part(get_resolved_file_path()), name);
}

std::string Circuit::resolve_data_file(const std::string& name) const
{
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    return resolve_relative_path(portable);
}

void Circuit::rebase_declaration_paths(const std::string& new_file_path)
{
    const std::string old_directory = directory_part(get_resolved_file_path());
    const std::string new_directory = absolute_path_text(directory_part(new_file_path));
    const auto rebase = [&](Circuit* circuit) {
        const std::string full_path = absolute_path_text(join_path(old_directory, circuit->_file_path));
        const std::string relative = relative_path(full_path, new_directory);
        circuit->_file_path = relative.empty() ? full_path : relative;
    };
    // The paths are this circuit's alone, whatever the other instances of
    // its type name.
    hold_own_declarations();
    // A chip circuit of the component table has no file to point at.
    for (Circuit* declaration : _declarations) {
        if (!declaration->is_local_subcircuit() && !declaration->_file_path.empty())
            rebase(declaration);
    }
    // The instances cloned from those declarations carry the same path; their
    // parts look for their data files through it.
    for (Component* instance : _instances) {
        auto* circuit = dynamic_cast<Circuit*>(instance);
        if (circuit && circuit->is_external_subcircuit())
            rebase(circuit);
    }
}
