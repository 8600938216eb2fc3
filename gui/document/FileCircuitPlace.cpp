#include "document/FileCircuitPlace.h"

FileCircuitPlace::FileCircuitPlace(LaidOutCircuit& circuit)
    : _circuit(circuit),
      _file_path(circuit.get_file_path()),
      _layout_names(circuit.get_metadata_values("Layout")),
      _layout_file(circuit.get_layout_file_path()),
      _signal_analyzer_lists(circuit.signal_analyzer_lists())
{
    // The same circuits that rebasing the declaration paths renames, which
    // are the circuit's own and no other instance's of its type.
    circuit.hold_own_declarations();
    for (Circuit* declaration : circuit.get_declarations())
        _keep_import_path(declaration);
    for (Component* component : circuit.get_components())
        _keep_import_path(dynamic_cast<Circuit*>(component));
}

void FileCircuitPlace::_keep_import_path(Circuit* circuit)
{
    if (circuit && circuit->is_external_subcircuit())
        _import_paths.emplace_back(circuit, circuit->get_file_path());
}

void FileCircuitPlace::restore() const
{
    _circuit.set_file_path(_file_path);
    // A circuit that named no layout file writes none into its file.
    _circuit.remove_metadata("Layout");
    for (const std::string& name : _layout_names)
        _circuit.append_metadata("Layout", name);
    _circuit.set_layout_file_path(_layout_file);
    for (const auto& [circuit, path] : _import_paths)
        circuit->set_file_path(path);
    _circuit.set_signal_analyzer_lists(_signal_analyzer_lists);
}
