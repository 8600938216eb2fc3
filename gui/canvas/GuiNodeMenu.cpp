// The context menu of a component item and what its entries do.
#include "canvas/GuiNode.h"

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Components/Demux1to4.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/PLD/ATF22V10C.h"
#include "Error.h"
#include "ParaMap.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiIconNode.h"
#include "canvas/GuiPort.h"
#include "canvas/NodeSignalSequence.h"
#include "canvas/PartParameterCheck.h"
#include "common/PopupMenuEntry.h"
#include "common/ParameterEditor.h"
#include "common/ShellHost.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsSceneContextMenuEvent>
#include <QObject>

#include <algorithm>
#include <string>

// Collects the entries with their enabled state, appends those for memories, logic devices and
// circuits, and then runs the menu. The state is read once, when the menu opens.
void GuiNode::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    const bool editable = host().is_editable();
    LaidOutCircuit* shown = document().get_current_circuit();
    auto* circuit = dynamic_cast<Circuit*>(_component);
    // Null for a node that is not a laid-out circuit, which disables both Lock and Unlock;
    // otherwise exactly one of the two is enabled. Neither depends on editable.
    LaidOutCircuit* sub_circuit = as_laid_out_circuit();
    std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Edit parameters...", [this, shown] { edit_parameters(shown); }, editable && !circuit),
        PopupMenuEntry(),
        PopupMenuEntry("Export Circuit...", [this] { export_circuit(); }, can_export_circuit()),
        PopupMenuEntry(),
        PopupMenuEntry("Export Test Sequence...", [this] { export_test_sequence(); },
                       document().get_time_keeper().get_end_time() > 1),
        PopupMenuEntry(),
        PopupMenuEntry("Rename", [this] { start_rename(); }, editable),
        PopupMenuEntry(),
        PopupMenuEntry("Unlock", [this] { set_sub_circuit_locked(false); }, sub_circuit && sub_circuit->is_locked()),
        PopupMenuEntry("Lock", [this] { set_sub_circuit_locked(true); }, sub_circuit && !sub_circuit->is_locked()),
        PopupMenuEntry(),
        PopupMenuEntry("Flip horizontal", [this] { flip_horizontal(); },
                       editable && dynamic_cast<GuiIconNode*>(this) != nullptr),
        PopupMenuEntry(),
        PopupMenuEntry("edit-comment", "Add comment", [this] { add_comment("<Comment>\n"); },
                       editable && !has_comment()),
    };
    if (dynamic_cast<GenericMemory*>(_component)) {
        entries.emplace_back();
        // The viewer takes a read-only flag, hence the negation.
        entries.emplace_back("Inspect Memory...", [this, editable] { open_memory_viewer(!editable); });
    }
    if (dynamic_cast<ATF22V10C*>(_component)) {
        Component* pld = _component;
        entries.emplace_back();
        entries.emplace_back(editable ? "Edit Logic..." : "Show Logic...", [this] { open_logic_editor(); });
        entries.emplace_back("Inspect Internals...", [this, pld] { host().show_pld_inspection(pld, this); });
    }
    // Entering rebuilds the canvas and deletes this node; it is queued, so the
    // menu's clean-up still finds the node.
    if (circuit) {
        entries.emplace_back();
        entries.emplace_back("Enter Sub-Circuit...", [this] { enter_sub_circuit(); });
    }
    run_context_menu(entries, event->screenPos());
}

// Works on a copy of the parameters, so cancelling leaves the component as it was. The check gets
// the edited rows before the editor accepts them; only an accepted set goes on to
// _apply_parameters().
void GuiNode::edit_parameters(LaidOutCircuit* circuit)
{
    ParaMap edited = _component->get_parameters();
    ParameterEditor editor(&edited, QString::fromStdString(component_help_text(type_name())), nullptr);
    editor.check_before_accepting("Parameter Edit Error", [this](const ParaMap& rows) {
        check_part_parameters(type_name(), instance_name(), rows);
    });
    if (!editor.edit())
        return;
    _apply_parameters(circuit, edited);
}

void GuiNode::_apply_parameters(LaidOutCircuit* circuit, const ParaMap& parameters)
{
    if (!host().check_editable())
        return;
    try {
        // Declared inside the try block, so an Error closes the scope before the handler shows its
        // message.
        UndoScope scope(document(), "Edit parameters");
        if (scope.is_refused())
            return;
        replace_component(circuit, parameters);
        // Read after the replacement, when _component is already the new part. A demultiplexer
        // switched between single-bit and bus ports has to change its symbol with it.
        auto* demux = dynamic_cast<Demux1to4*>(_component);
        if (auto* symbol = dynamic_cast<GuiIconNode*>(this); symbol && demux)
            symbol->set_symbol_mode(!demux->bus_io());
        emit gui_circuit()->circuit_changed();
    } catch (const Error& error) {
        DisplayCritical("Parameter Edit Error", error.message);
    }
}

// Parameters take effect by building a new part of the same type and name and putting it in the
// old one's place, while this canvas item stays. The order matters: the layout is stored before it
// is copied, and the ports are matched while both parts can still be read.
void GuiNode::replace_component(LaidOutCircuit* circuit, const ParaMap& parameters)
{
    Component* old_component = _component;
    // Writes the present drawing into the old part's records, which are copied to the new part
    // below.
    store_layout();
    // Made under the old part's name, which it keeps: whatever the new part
    // says about its parameters names the part the user knows.
    Component* fresh =
        circuit->create_component(old_component->get_type(), old_component->get_name() + parameters.to_text());
    // The drawing and the comment live in the part's own records.
    static_cast<Dict&>(*fresh) = static_cast<const Dict&>(*old_component);
    static_cast<CommentableObject&>(*fresh) = static_cast<const CommentableObject&>(*old_component);
    // The old part is still read by sync_port_items() further down, so it has to outlive this
    // call.
    circuit->replace_component(old_component, fresh);
    // From here on the item's methods, such as type_name() and the tool tip, have to speak of the
    // new part.
    _component = fresh;
    _rebind_core_object(fresh);
    Dict& node = fresh->get_or_add_dict("layout").get_or_add_dict("node");
    // The comment item has to take its layout from the new part's records, as those of the old
    // part are no longer the ones in use.
    if (has_comment() && node.has_dict("comment"))
        get_comment()->load_layout(&node.get_dict("comment"));
    sync_port_items(old_component, fresh);
    // Stored a second time, now with the port items that were added or removed.
    store_layout();
    update_tool_tip();
    update();
}

// Matches ports by name. With old ports A and B and new ports A and C, B's item is removed, C gets
// a new one, and A's item stays and is pointed at the new port, which keeps its wires.
void GuiNode::sync_port_items(Component* old_component, Component* new_component)
{
    for (Port* port : old_component->get_ports()) {
        if (new_component->find_port(port->name()))
            continue;
        if (GuiPort* item = find_port(port->name())) {
            // Leaves its net before it is removed, so the net does not keep an item that is gone.
            item->leave_gui_net();
            remove_port_item(item);
        }
    }
    for (Port* port : new_component->get_ports()) {
        if (!old_component->find_port(port->name()))
            _create_port_item(port);
        else if (GuiPort* item = find_port(port->name()))
            item->set_port(port);
    }
    // Ports that left may have been the last on their nets; those empty nets go in one sweep after
    // both loops.
    if (GuiCircuit* canvas = gui_circuit())
        canvas->remove_unconnected_nets();
}

// Suggests a file beside the current circuit file, or the bare name when the circuit has no file
// yet. The callers take an empty answer as a cancelled dialog.
QString GuiNode::_ask_export_path(const QString& caption, const QString& filter, const std::string& file_name) const
{
    LaidOutCircuit* file_circuit = document().get_current_file_circuit();
    const std::string circuit_file = file_circuit ? file_circuit->get_file_path() : std::string();
    const QString name = QString::fromStdString(file_name);
    const QString preset =
        circuit_file.empty() ? name : QFileInfo(QString::fromStdString(circuit_file)).absoluteDir().filePath(name);
    return host().file_dialog(caption, filter, 1, preset);
}

void GuiNode::export_circuit()
{
    LaidOutCircuit* sub_circuit = as_laid_out_circuit();
    if (!can_export_circuit())
        return;
    const QString path = _ask_export_path(QObject::tr("Save Circuit File As..."),
                                          QObject::tr("Circuit Files (*.ctc)"), type_name() + ".ctc");
    if (path.isEmpty())
        return;
    try {
        // The layout file goes beside the exported circuit file, where the
        // circuit file's "Layout" entry names it.
        const QString layout_name = QFileInfo(sub_circuit->get_layout_path(path.toStdString())).fileName();
        // Only the file name of the layout path is used; the folder comes from the chosen path, so
        // both files end up together.
        const QString layout_path = QFileInfo(path).absoluteDir().filePath(layout_name);
        sub_circuit->save_circuit_file(path);
        sub_circuit->save_layout_file(layout_path);
    } catch (const Error& error) {
        DisplayCritical("Export Circuit", error.message);
    }
}

void GuiNode::export_test_sequence()
{
    // Takes just the ports that have an item on this node, in the component's own order.
    std::vector<Port*> ports;
    for (Port* port : _component->get_ports())
        if (find_port(port->name()))
            ports.push_back(port);
    // A sequence file holds at least one input column. Said before a file
    // name is asked for: the writer would refuse only afterwards, quoting a
    // line of the text it did not write.
    if (std::none_of(ports.begin(), ports.end(),
                     [](const Port* port) { return port->get_direction() == PortDirection::Input; })) {
        DisplayError("Export Test Sequence",
                     "%s '%s' has no input ports, and a test sequence needs at least one input.",
                     type_name().c_str(), instance_name().c_str());
        return;
    }
    LaidOutCircuit* shown = document().get_current_circuit();
    // Names the suggested file after the circuit on the canvas; the node's name stands in when
    // there is none.
    const std::string circuit_name = shown ? shown->get_name() : instance_name();
    const QString path = _ask_export_path(QObject::tr("Save Test Sequence File As..."),
                                          QObject::tr("Test Sequence Files (*.tv)"), circuit_name + ".tv");
    if (path.isEmpty())
        return;
    try {
        // The sequence covers the signals up to the time keeper's present end time. An Error from
        // building or writing it is shown in a message box.
        const std::unique_ptr<TestSequence> sequence =
            make_node_signal_sequence(instance_name(), ports, document().get_time_keeper().get_end_time());
        TestSequenceFileWriter().write(*sequence, path.toStdString());
    } catch (const Error& error) {
        DisplayCritical("Export Test Sequence", error.message);
    }
}

void GuiNode::open_memory_viewer(bool read_only)
{
    host().show_memory_viewer(*_component, read_only);
}

void GuiNode::open_logic_editor()
{
    host().show_logic_editor(_component, this, !host().is_editable());
}

// The lock is set on this circuit and passed to its parent by type, not by instance name. A
// circuit without a parent keeps just its own flag.
void GuiNode::set_sub_circuit_locked(bool locked)
{
    LaidOutCircuit* sub_circuit = as_laid_out_circuit();
    if (!sub_circuit)
        return;
    sub_circuit->set_locked(locked);
    if (LaidOutCircuit* parent = sub_circuit->get_parent_circuit())
        parent->set_locked_for_type(locked, sub_circuit->get_type());
    // The background is redrawn together with the node, so the canvas follows the new lock state
    // at once.
    if (CircuitScene* scene = gui_circuit()->scene())
        scene->update_background();
    update();
}
