/*
 * Turns a type name, a file name or a copied record into a new part, port, net stub or comment:
 * the core object is made in the shown circuit first, its canvas item after it. A part gets a free
 * name, then _create_component picks one of four ways to make it: a circuit file, a local
 * sub-circuit, a library part or a declaration. A null result after a cancel, a refused type name
 * or a reported failure is passed up unchanged. The counters for default names run on for the life
 * of the creator.
 */
#include "canvas/ElementCreator.h"

#include "Circuit/CircuitNameRules.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Port.h"
#include "Comment.h"
#include "Components/ComponentTypeTable.h"
#include "Error.h"
#include "ParaMap.h"
#include "Support/TextUtils.h"
#include "canvas/CopyBuffer.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/KeyboardModifiers.h"
#include "canvas/PartParameterCheck.h"
#include "canvas/ValidatedLineInputDialog.h"
#include "common/ParameterEditor.h"
#include "common/ShellHost.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include <memory>

namespace {

// The size test comes first because the subtraction is unsigned: for a text shorter than the tail
// it would wrap round to a huge offset, and compare() would throw.
bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

ElementCreator::ElementCreator(GuiCircuit& canvas, CircuitScene* scene) : _canvas(canvas), _scene(scene) {}

// Formatted, not "c" + std::to_string(n): g++ 12 warns falsely (-Wrestrict) on a literal before a temporary string.
std::string ElementCreator::_unique_name(const std::string& name)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    std::string unique = name;
    if (unique.empty())
        unique = format_string("c%d", _component_counter++);
    // A wished name that is taken is dropped for a counted one, not extended. With c1 and c2
    // present and the counter at 1, asking for "c2" tries c1, then c2, and returns c3. The counter
    // is left at 4, so the next default name starts there.
    while (shown->has_component(unique))
        unique = format_string("c%d", _component_counter++);
    return unique;
}

// Ports have no wished name, so a number is drawn at least once. The count is separate from that
// of the parts: c1 and p1 can be given out side by side.
std::string ElementCreator::_unique_port_name()
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    std::string name;
    do
        name = format_string("p%d", _port_counter++);
    while (shown->has_port_named(name));
    return name;
}

GuiNode* ElementCreator::add_component(const std::string& type, QPointF point, const std::string& name,
                                       const ParaMap& params)
{
    return add_component(nullptr, type, point, name, params);
}

// The name is settled before the part is made, so a cancelled dialog still uses up its number:
// after a cancelled c1 the next unnamed part is c2. The circuit adopts the part before the canvas
// draws it; when creation gives null, neither step runs.
GuiNode* ElementCreator::add_component(const Circuit* declaring, const std::string& type, QPointF point,
                                       const std::string& name, const ParaMap& params)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    Component* component = _create_component(declaring, type, _unique_name(name), params);
    if (!component)
        return nullptr;
    shown->adopt_component(component);
    return _canvas.add_node(component, static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// The part is made at the origin and moved afterwards: the record's layout is written into the new
// component, and load_layout() brings the item in line with it. Recorded parameters count as given
// ones, so a library part that has some is copied without the parameter dialog.
GuiNode* ElementCreator::add_component_from_record(const CopiedNode& record, const std::string& name)
{
    ParaMap params;
    params.parse(record.parameters);
    GuiNode* node = add_component(record.circuit.get(), record.type_name, QPointF(0, 0), name, params);
    if (!node)
        return nullptr;
    // The new part, whatever name it got: the copied name may belong to
    // another part of this circuit.
    NodeLayout::apply_json(record.node_layout, *node->get_component(), true);
    node->load_layout();
    return node;
}

// The order of the tests decides what a name means. The file ending comes first, so "adder.ctc" is
// imported whatever else bears that name, and a library type comes before a declaration of the
// same name. What is left must be a declared type, or _instantiate_declaration throws.
Component* ElementCreator::_create_component(const Circuit* declaring, const std::string& type,
                                             const std::string& name, const ParaMap& params)
{
    if (ends_with(type, ".ctc"))
        return _import_circuit_file(type, name);
    if (type == "Circuit")
        return _create_local_circuit(name);
    if (is_component_type(type))
        return _create_library_component(type, name, params);
    return _instantiate_declaration(declaring, type, name);
}

Component* ElementCreator::_instantiate_declaration(const Circuit* declaring, const std::string& type,
                                                    const std::string& name)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    // The shown circuit's own declaration wins over one of the same type
    // brought from elsewhere: one type name, one declaration in a file.
    if (!shown->find_declaration(type)) {
        // `declaring` is null for a part that was not copied from a circuit; a type the shown
        // circuit does not declare then ends in the Error below.
        const Circuit* brought = declaring ? declaring->find_declaration(type) : nullptr;
        if (!brought)
            throw Error("I do not know how to create a component of type '%s'.", type.c_str());
        shown->add_declaration_copy(brought);
    }
    Component* copy = shown->instantiate_declaration(type, name);
    // A declaration found further up must come along, or the saved file
    // would not read back.
    if (auto* circuit = dynamic_cast<Circuit*>(copy))
        _ensure_declaration(circuit);
    return copy;
}

// Given parameters are used as they stand, with no question asked. Without them the type's
// defaults are taken, which the user may get to edit first. The name and the parameter text
// together form the instance text from which the circuit builds the part.
Component* ElementCreator::_create_library_component(const std::string& type, const std::string& name,
                                                     const ParaMap& params)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    std::string instance_text = name + params.to_text();
    if (params.size() == 0) {
        ParaMap defaults = component_default_options(type);
        // A bus part's ports are what its parameters say, so they are always
        // asked for; Shift asks for any part's.
        const bool asks = type == "Join" || type == "Split" || type == "Splice" ||
                          (current_keyboard_modifiers() & Qt::ShiftModifier);
        if (asks) {
            ParameterEditor editor(&defaults, QString::fromStdString(component_help_text(type)), nullptr);
            editor.check_before_accepting("Component creation error", [&type, &name](const ParaMap& rows) {
                check_part_parameters(type, name, rows);
            });
            // A cancel returns null without a message, unlike a failed creation further down.
            if (editor.edit() != QDialog::Accepted)
                return nullptr;
        }
        instance_text = name + defaults.to_text();
    }
    Component* component = nullptr;
    // An Error and a null result are treated alike: both end in the one message below, and the
    // caller sees null.
    try {
        component = shown->create_registry_component(type, instance_text);
    } catch (const Error&) {
        component = nullptr;
    }
    if (!component)
        DisplayError("Component creation error", "Cannot create component of type '%s' (%s)", type.c_str(),
                     instance_text.c_str());
    return component;
}

std::string ElementCreator::_ask_type_name(const QString& label, const QString& suggestion)
{
    // The dialog gets bare pointers into these arrays, so they are locals that live as long as it
    // does.
    const QByteArray label_text = label.toUtf8();
    const QByteArray suggestion_text = suggestion.toUtf8();
    ValidatedLineInputDialog dialog(label_text.constData(), suggestion_text.constData());
    dialog.setWindowTitle(label);
    // The type names the part's declaration in the circuit file: a name the
    // file cannot hold would leave a part that no save can write.
    dialog.check_before_accepting("Sub-Circuit Type Name", [](const std::string& type) {
        try {
            check_sub_circuit_type(type);
        } catch (const Error& error) {
            throw Error("A circuit file cannot hold this type name: %s", error.message.c_str());
        }
    });
    if (run_modal_dialog(dialog) != QDialog::Accepted)
        return std::string();
    const std::string type = dialog.text().toUtf8().toStdString();
    // A library type's name is refused because _create_component tests for library types before
    // declarations: a sub-circuit of that name could not be made again by its type.
    if (type.empty() || is_component_type(type)) {
        _scene->flash_error();
        return std::string();
    }
    return type;
}

// A type that is already declared yields another instance of it; an unknown one starts as a fresh
// circuit.
Component* ElementCreator::_create_local_circuit(const std::string& name)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    const std::string type = _ask_type_name(QStringLiteral("Type name:"), QStringLiteral("TypeName"));
    if (type.empty())
        return nullptr;
    Circuit* circuit = nullptr;
    if (shown->find_declaration(type))
        circuit = dynamic_cast<Circuit*>(shown->instantiate_declaration(type, name));
    if (!circuit)
        circuit = new LaidOutCircuit(type, name, shown);
    // The path is cleared before _ensure_declaration runs, since that copies the circuit as it is
    // and would carry a file path along.
    circuit->set_file_path(std::string());
    _ensure_declaration(circuit);
    return circuit;
}

// The file is read into a pattern circuit, the pattern is declared in the shown circuit, and the
// part is made from that declaration. A type that is declared already keeps its declaration, and
// the part then comes from that one.
Component* ElementCreator::_import_circuit_file(const std::string& file, const std::string& name)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    const std::string folder = QFileInfo(QString::fromStdString(shown->get_resolved_file_path())).path().toStdString();
    // A slash is put in where neither side brings one: "/work" and "adder.ctc" give
    // "/work/adder.ctc", while "/" and "adder.ctc" give "/adder.ctc". file.front() is valid
    // because the name ends in ".ctc" and so is not empty.
    const bool joined = folder.empty() || folder.back() == '/' || file.front() == '/';
    const std::string path = joined ? folder + file : folder + "/" + file;
    _canvas.document().check_import(path);
    // Just the last ending is cut off, and blanks become underscores: "my adder.v2.ctc" suggests
    // "my_adder.v2".
    const QString suggestion = QFileInfo(QString::fromStdString(file)).completeBaseName().replace(' ', '_');
    const std::string type = _ask_type_name(QStringLiteral("Type Name:"), suggestion);
    if (type.empty())
        return nullptr;
    CircuitSpec spec(path);
    spec.set_name(type);
    std::unique_ptr<LaidOutCircuit> circuit =
        LaidOutCircuit::create_from_spec(&spec, name, nullptr, shown->log_sink(), shown->user());
    // Reading the file names the circuit after it.
    circuit->set_name(name);
    // The circuit records the file name as it was given, not the joined path. This must happen
    // before the declaration is copied from it, or the copy would not link to the file.
    circuit->set_file_path(file);
    _ensure_declaration(circuit.get());
    // The part is a clone of the declaration, owned by the shown circuit like
    // every clone; the circuit read from the file was only its pattern.
    Component* part = shown->instantiate_declaration(type, name);
    circuit->log_file_warnings();
    return part;
}

// A copy of the circuit as it is: an imported one stays a link to its file.
void ElementCreator::_ensure_declaration(Circuit* circuit)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    if (!shown->find_declaration(circuit->get_type()))
        shown->add_declaration_copy(circuit);
}

// The kind is read as two words, direction and form: "Output Pin" is an output pin, "Input Port"
// an input port. A missing second word counts as a port, and a first word other than Input or
// Output gives an inout. `width` is ignored for a pin.
GuiPort* ElementCreator::add_port(const std::string& kind, QPointF point, int width)
{
    LaidOutCircuit* shown = _canvas.document().get_current_circuit();
    const QStringList words = QString::fromStdString(kind).split(QLatin1Char(' '));
    const QString direction_word = words.value(0);
    const PortDirection direction = direction_word == "Input"    ? PortDirection::Input
                                    : direction_word == "Output" ? PortDirection::Output
                                                                 : PortDirection::Inout;
    const bool pin = words.value(1) == "Pin";
    if (!pin && width == 0) {
        QInputDialog dialog(_canvas.host().dialog_parent());
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setWindowTitle(QStringLiteral("Enter Port Width"));
        dialog.setLabelText(QStringLiteral("Port width"));
        // The range binds the typed width; a non-zero `width` from the caller is passed on as
        // given.
        dialog.setIntRange(1, 64);
        dialog.setIntStep(1);
        dialog.setIntValue(8);
        if (run_modal_dialog(dialog) != QDialog::Accepted)
            return nullptr;
        width = dialog.intValue();
    }
    // The name is drawn after the dialog, so a cancelled port uses up no number.
    const std::string name = _unique_port_name();
    Port* port = pin ? shown->create_pin(direction, name) : shown->create_port(width, direction, name);
    return _canvas.add_port(port, static_cast<float>(point.x()), static_cast<float>(point.y()));
}

GuiNetStub* ElementCreator::add_net_stub(QPointF point)
{
    NetStub* net_stub = _canvas.document().get_current_circuit()->add_net_stub();
    return _canvas.add_net_stub(net_stub, static_cast<float>(point.x()),
                                                 static_cast<float>(point.y()));
}

GuiPort* ElementCreator::add_port_or_stub(const std::string& kind, QPointF point, int width)
{
    return kind == "NetStub" ? add_net_stub(point) : add_port(kind, point, width);
}

// The canvas makes each comment as a note with a default text, and the other two kinds are changed
// from that: a label loses border and background, a box has a border around an unfilled, blank
// text.
GuiComment* ElementCreator::add_comment_of_kind(const std::string& kind, QPointF point)
{
    GuiComment* comment = _canvas.add_comment(point);
    if (kind == "Label") {
        comment->set_border_flag(false);
        comment->set_paint_bg_flag(false);
        comment->get_dict()->set_text("Label\n");
    } else if (kind == "Box") {
        comment->set_border_flag(true);
        comment->set_paint_bg_flag(false);
        comment->get_dict()->set_text("\n");
    }
    // The text was changed in the core comment and not through the item, so the item is asked to
    // repaint.
    comment->update();
    return comment;
}
