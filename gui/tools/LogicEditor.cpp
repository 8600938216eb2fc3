/*
 * Edits the program of a device to which it keeps no pointer: it remembers a path of names and an
 * id, and looks the device up at each use, because applying, undo and rebuilds put a new object in
 * its place. The fields are joined into one text, which is compared with the device's to set the
 * buttons and is compiled in a scratch device before the circuit is changed. _agreed_content holds
 * the fields as they last matched the device, which lets circuit_changed() tell the user's edits
 * from text it may replace.
 */
#include "tools/LogicEditor.h"

#include "ui_LogicEditor.h"

#include "Circuit/Circuit.h"
#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/PalAsmCompiler.h"
#include "Components/PLD/PldTokens.h"
#include "Error.h"
#include "ParaMap.h"
#include "Support/AtomicFile.h"
#include "Support/FileUtils.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/ShellHost.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/PalAsmEditor.h"
#include "tools/PalAsmSyntaxHighlighter.h"
#include "tools/PldProgramText.h"

#include <QTextCursor>

namespace {

constexpr int pins_per_line = 12;

// HTML for the Help button. The rule of two rows of 12 pins stated here is the one
// check_pin_lines() enforces.
const char* const help_text =
    "<h3>About GalAsm</h3>"
    "<p>The logic program of the device is written in the PLD language "
    "<a href=\"https://github.com/daveho/GALasm/tree/master/examples\">GALasm</a>. Tavrion simulates the "
    "device from it, and the outside GAL assembler that the \"JEDEC / Flash...\" window runs compiles it into a "
    "JEDEC file for programming a real device.</p>"
    "<h4>Pin declarations</h4>"
    "<ul>"
    "<li>The program begins with two rows of 12 pin declarations each, matching the device's 24 pins: pins 1 to "
    "12 on the first row, pins 13 to 24 on the second.</li>"
    "<li>Pin 12 is GND and pin 24 VCC.</li>"
    "<li>Pin 1 may host the clock common to all registers, spelled 'clk' or 'clock' in any letter case.</li>"
    "<li>Pins 1-11 and 13 are inputs, pins 14-23 outputs.</li>"
    "<li>A leading \"/\" on an input inverts its value before it reaches the expressions; on an output it "
    "inverts the output.</li>"
    "</ul>"
    "<h4>Equations</h4>"
    "<p>Each equation refers to one output. The output's Output Logic Macro Cell (OLMC) works in logic mode, "
    "where the expression drives the output, or in register mode, where a clocked register holds the value, so "
    "that a clock pin must be declared.</p>"
    "<h4>Logic Mode Expressions</h4>"
    "<p><tt>(/)OUTPUT(.T) = (/)INPUT * (/)INPUT ... + (/)INPUT * (/)INPUT + ...</tt></p>"
    "<p>INPUT may be an input or an output pin. A slash inverts, so inputs and outputs can each be inverted in "
    "the declaration or in the equation, in any combination. '*' is AND and '+' is OR. The suffix .T marks a pin "
    "under tri-state control.</p>"
    "<h4>Register Mode Expressions</h4>"
    "<p><tt>(/)OUTPUT.R = (/)INPUT * (/)INPUT ... + (/)INPUT * (/)INPUT + ...</tt></p>"
    "<p>The output changes only on positive clock edges, and all registers share the clock on pin 1. There are "
    "two optional controls:</p>"
    "<ul>"
    "<li><tt>AR = (/)INPUT * (/)INPUT ...</tt>: while true, all registers are cleared, independent of the "
    "clock.</li>"
    "<li><tt>SP = (/)INPUT * (/)INPUT ...</tt>: when true at a positive clock edge, all registers are set.</li>"
    "</ul>"
    "<p>Each of AR and SP has only one term, with any number of factors.</p>"
    "<h4>Tristate Output</h4>"
    "<p><tt>(/)OUTPUT.E = (/)INPUT * (/)INPUT ... + (/)INPUT * (/)INPUT + ...</tt></p>"
    "<p>Whenever the right-hand side is false, the pin is tri-stated.</p>";

QString from_utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Setting a field to the text it already has would move its cursor to the
// start and drop its undo history.
template <typename Field>
void set_plain_text(Field& field, const QString& text)
{
    if (field.toPlainText() != text)
        field.setPlainText(text);
}

void show_error(const Error& error)
{
    DisplayText(from_utf8(error.message));
}

// {"board", "u3"} becomes "board.u3"; an empty list gives an empty text.
std::string dotted(const std::vector<std::string>& names)
{
    std::string path;
    for (const std::string& name : names)
        path += (path.empty() ? "" : ".") + name;
    return path;
}

} // namespace

// The component must not be null and has to lie under the document's root circuit, from which its
// path is taken. The node may be null: it is then looked up on the canvas when it is first needed.
LogicEditor::LogicEditor(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent, Component* pld,
                         GuiNode* node)
    : QDockWidget(parent), ui(new Ui::LogicEditor), _host(host), _document(document), _canvas(canvas)
{
    // Done before the fields are filled: their change slots look the device up by the names stored
    // here.
    _remember(*pld);
    ui->setupUi(this);
    ui->_component_name->setText(from_utf8(pld->get_name()));
    if (auto* device = dynamic_cast<ATF22V10C*>(pld))
        _sync_with(*device);
    // While the fields were filled one after another, a half loaded text may have been compared
    // with the device and have enabled the buttons.
    set_modified(false);
    // The document owns it.
    new PalAsmSyntaxHighlighter(ui->source_edit->document());
    connect(&canvas, &GuiCircuit::component_renamed, this, &LogicEditor::component_renamed);
    connect(&canvas, &GuiCircuit::component_removed, this, &LogicEditor::component_removed);
    connect(&canvas, &GuiCircuit::circuit_changed, this, &LogicEditor::circuit_changed);
    _adopt_node(node);
}

LogicEditor::~LogicEditor()
{
    delete ui;
}

std::string LogicEditor::component_path() const
{
    return dotted(_component_names);
}

// Walks down from the root circuit: for {"board", "u3"} it finds "board", takes it as a circuit
// and looks for "u3" inside. A part that is missing or is no circuit makes the next round return
// null. The last cast also gives null for an empty path or for a component of another type, so
// callers have to test the result.
ATF22V10C* LogicEditor::find_component() const
{
    const Circuit* circuit = _document.get_root_circuit();
    Component* found = nullptr;
    for (const std::string& name : _component_names) {
        if (!circuit)
            return nullptr;
        found = circuit->find_component(name);
        circuit = dynamic_cast<const Circuit*>(found);
    }
    return dynamic_cast<ATF22V10C*>(found);
}

// Names and id are taken together: the names lead to the object, and the id recognises it in a
// signal that arrives after a rename, when the stored names no longer fit.
void LogicEditor::_remember(const Component& component)
{
    _component_names = _document.get_root_circuit()->get_path_to(&component);
    _component_id = component.id();
}

void LogicEditor::set_read_only(bool read_only)
{
    _read_only = read_only;
    ui->apply_button->setEnabled(!read_only);
    ui->ok_button->setEnabled(!read_only);
    ui->_desc_text_edit->setReadOnly(read_only);
    ui->source_edit->setReadOnly(read_only);
}

// Read only wins over modified. Text set by code can still change a read-only field, and this
// keeps Apply and OK off when it does.
void LogicEditor::set_modified(bool modified)
{
    ui->apply_button->setEnabled(modified && !_read_only);
    ui->ok_button->setEnabled(modified && !_read_only);
}

// Changes only the fields, not the device or _agreed_content, so a text loaded from a file counts
// as an edit still to be applied. The name shown comes from the device, not from the text.
void LogicEditor::load_program_text(const std::string& text)
{
    if (const ATF22V10C* device = find_component())
        ui->_component_name->setText(from_utf8(device->get_name()));
    const PldProgramParts parts = split_program_text(text);
    // The device line of the program is kept as the text of item 0, from which _shown_parts()
    // reads it back.
    ui->_device_combo_box->setItemText(0, from_utf8(parts.device));
    set_plain_text(*ui->source_edit, from_utf8(parts.source));
    // Plain text: a description that looks like markup is still only text.
    set_plain_text(*ui->_desc_text_edit, from_utf8(parts.description));
}

PldProgramParts LogicEditor::_shown_parts() const
{
    return {ui->_device_combo_box->itemText(0).toStdString(), ui->source_edit->toPlainText().toStdString(),
            ui->_desc_text_edit->toPlainText().toStdString()};
}

std::string LogicEditor::compose_program_text() const
{
    // Without its device the editor still knows the name it last showed.
    const ATF22V10C* device = find_component();
    const std::string name = device ? device->get_name() : ui->_component_name->text().toStdString();
    return join_program_text(_shown_parts(), name);
}

// The name is left out, so that a rename alone does not make the fields look edited.
std::string LogicEditor::_shown_content() const
{
    return join_program_text(_shown_parts(), "");
}

void LogicEditor::_sync_with(const ATF22V10C& device)
{
    load_program_text(device.program_text());
    // Taken from the fields and not from the device's text, because splitting, showing and joining
    // a text need not give back the same characters.
    _agreed_content = _shown_content();
}

// Compares with the device as it is now, so typing a change and then taking it back turns the
// buttons off again. Without a device there is nothing to compare with, and they stay as they are.
void LogicEditor::_track_modified()
{
    if (const ATF22V10C* device = find_component())
        set_modified(compose_program_text() != device->program_text());
}

// For the actions that cannot go on without the device; their callers catch the Error and show it.
ATF22V10C& LogicEditor::_require_device() const
{
    ATF22V10C* device = find_component();
    if (!device)
        throw Error("Ooops. Cannot find the device '%s'. Did you rename it while editing the source?",
                    component_path().c_str());
    return *device;
}

// The remembered node is used only while it shows this very object. Otherwise the canvas is
// searched by name, and the node found is checked against the object too, since an equal name may
// belong to another component. Null means that the device is not on the canvas.
GuiNode* LogicEditor::_node_of(ATF22V10C& device)
{
    if (_node && _node->get_component() == &device)
        return _node;
    GuiNode* node = _canvas.find_node(device.get_name());
    if (!node || node->get_component() != &device)
        return nullptr;
    _adopt_node(node);
    return node;
}

// The old node is disconnected first, so that only the current one reports its removal, on which
// gui_node_vanished() clears _node. Null is accepted and leaves no connection.
void LogicEditor::_adopt_node(GuiNode* node)
{
    if (_node)
        disconnect(_node, &GuiNode::removed_from_gui, this, &LogicEditor::gui_node_vanished);
    _node = node;
    if (node)
        connect(node, &GuiNode::removed_from_gui, this, &LogicEditor::gui_node_vanished);
}

// Writes the fields as they are shown, applied or not. The equation lines are joined for the file
// only; the program given to the device keeps its lines.
void LogicEditor::write_pld_file(const std::string& path) const
{
    write_file_atomically(path, join_equation_lines(compose_program_text()));
}

// Throws when the device cannot be found. With a parent circuit the file name is resolved by that
// circuit; without one it is returned as it is.
std::string LogicEditor::pld_file_path() const
{
    const ATF22V10C& device = _require_device();
    const std::string file_name = device.pld_file_name("");
    if (const auto* circuit = dynamic_cast<const Circuit*>(device.get_parent_circuit()))
        return circuit->resolve_relative_path(file_name);
    return file_name;
}

void LogicEditor::hide_editor()
{
    hide();
    emit editor_hidden(this);
}

// Only splits the text into tokens, on a device made for the purpose, so that a wrong pin count
// gets a plain message before compiling. A first row of 11 pins throws with the number 11, and the
// second row is then not looked at.
void LogicEditor::check_pin_lines(const std::string& text)
{
    ATF22V10C scratch("ATF22V10C", 10);
    PldTokens tokens;
    PalAsmCompiler(&scratch).tokenize(text, tokens);
    if (tokens.pin_line_1.size() != pins_per_line)
        throw Error("There must be exactly 12 pins defined on the first pin line. You have specified %d.",
                    static_cast<int>(tokens.pin_line_1.size()));
    if (tokens.pin_line_2.size() != pins_per_line)
        throw Error("There must be exactly 12 pins defined on the second pin line. You have specified %d.",
                    static_cast<int>(tokens.pin_line_2.size()));
}

bool LogicEditor::apply()
{
    if (_read_only)
        return false;
    if (_host.refuse_while_running())
        return false;
    try {
        _apply_checked(_require_device());
        return true;
    } catch (const ErrorWithPos& error) {
        // Lines 1 and 2 are not in the source field; one block is one line
        // there, as it does not wrap.
        if (error.line >= PalAsmEditor::first_line_number) {
            QTextCursor cursor = ui->source_edit->textCursor();
            cursor.movePosition(QTextCursor::Start);
            const int lines_down = error.line - PalAsmEditor::first_line_number;
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, lines_down);
            ui->source_edit->setTextCursor(cursor);
        }
        DisplayText(from_utf8(error.text));
    } catch (const Error& error) {
        show_error(error);
    }
    return false;
}

// Runs in three stages: check that the device can be changed, compile the text on a scratch
// device, then replace the component inside an undo scope. Errors leave as exceptions for apply()
// to show.
void LogicEditor::_apply_checked(ATF22V10C& device)
{
    auto* circuit = dynamic_cast<LaidOutCircuit*>(device.get_parent_circuit());
    GuiNode* node = _node_of(device);
    if (!circuit || !node)
        throw Error("The device '%s' is not on the canvas: show the circuit that holds it to apply its program.",
                    component_path().c_str());
    if (circuit->is_read_only())
        throw Error("The circuit that holds '%s' is read only: its logic program cannot be changed.",
                    component_path().c_str());
    const std::string text = compose_program_text();
    check_pin_lines(text);
    // Compiling may throw on the user's text. On the scratch device this happens before the undo
    // scope opens, so a bad program leaves the circuit and the undo history as they were.
    ATF22V10C scratch(device.get_name(), ATF22V10C::default_options());
    scratch.set_program(text);
    scratch.compile_program();
    // Only the program changes; the delay and whatever else was set stay.
    ParaMap parameters = device.get_parameters();
    parameters["program"] = scratch.get_parameters()["program"];

    UndoScope scope(_document, "Updated PLD source");
    if (scope.is_refused())
        return;
    node->recompute_port_extents();
    node->replace_component(circuit, parameters);
    // The device passed in has been replaced, so from here on the new component is taken from the
    // node.
    Component* fresh = node->get_component();
    // Later renames and removals are recognised by id, so the editor has to take over that of the
    // new object.
    _remember(*fresh);
    emit moved_to_component(fresh);
    // Set before the canvas signal below, which can lead back into circuit_changed(): the fields
    // then count as unedited and are synchronised with the new device.
    _agreed_content = _shown_content();
    set_modified(false);
    emit node->gui_circuit()->circuit_changed();
}

void LogicEditor::component_renamed(Component* c)
{
    if (!c || c->id() != _component_id)
        return;
    // The signal comes after the rename, so the path taken now holds the new name and
    // find_component() works again.
    _remember(*c);
    ui->_component_name->setText(from_utf8(c->get_name()));
}

void LogicEditor::component_removed(Component* c)
{
    if (!c || c->id() != _component_id)
        return;
    // Kept under the device it last found, which is this one; the move only
    // makes sure the closing finds the editor.
    emit moved_to_component(c);
    emit closing_for_component(c);
}

void LogicEditor::circuit_changed()
{
    ATF22V10C* device = find_component();
    if (!device)
        return;
    // After an undo, a redo or a rebuild the path names a new object.
    _component_id = device->id();
    emit moved_to_component(device);
    // Fields that equal the agreed content hold no edits and may be reloaded. After an undo,
    // untouched fields therefore show the older program, while a single typed character keeps the
    // user's text and only the buttons are set anew.
    if (_shown_content() == _agreed_content)
        _sync_with(*device);
    _track_modified();
}

void LogicEditor::gui_node_vanished(GuiNode* n)
{
    // A node that is no longer the remembered one must not clear its successor.
    if (n == _node)
        _adopt_node(nullptr);
}

void LogicEditor::on_cancel_button_clicked()
{
    // Edits are dropped before the editor hides, so it shows the device's program when it comes
    // back. Without a device the fields stay as they are.
    if (const ATF22V10C* device = find_component())
        _sync_with(*device);
    hide_editor();
}

void LogicEditor::on__export_button_clicked()
{
    try {
        // The device is needed only for the suggested file name, but when it is missing the Error
        // comes before the dialog opens. What is written is the text in the fields.
        const QString preset = from_utf8(_require_device().pld_file_name(""));
        const QString path =
            _host.file_dialog(QStringLiteral("Save PLD File As..."), QStringLiteral("PLD Files (*.pld)"), 1, preset);
        if (!path.isEmpty())
            write_pld_file(path.toStdString());
    } catch (const Error& error) {
        show_error(error);
    }
}

void LogicEditor::on_apply_button_clicked()
{
    apply();
}

void LogicEditor::on__import_button_clicked()
{
    const QString path =
        _host.file_dialog(QStringLiteral("Open PLD File"), QStringLiteral("PLD Files (*.pld)"), 0, {});
    if (path.isEmpty())
        return;
    try {
        // A file from another system may end its lines with CR LF.
        QString text = from_utf8(read_text_file(path.toStdString()));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The change slots run during the load and enable Apply when the file differs from the
        // device's program; the device itself is not touched.
        load_program_text(text.toStdString());
    } catch (const Error& error) {
        show_error(error);
    }
}

void LogicEditor::on_ok_button_clicked()
{
    apply();
    hide_editor();
}

// Runs for text set by code as well as for typing, so loading a program also sets the buttons.
void LogicEditor::on_source_edit_textChanged()
{
    _track_modified();
}

void LogicEditor::on__desc_text_edit_textChanged()
{
    _track_modified();
}

void LogicEditor::on_help_button_clicked()
{
    DisplayInfo("Help", help_text, 1000);
}

// Nothing is applied or written here: the signal hands over the path and this editor, and a
// missing device is shown as an error instead.
void LogicEditor::on_flash_button_clicked()
{
    try {
        emit flash_requested(from_utf8(pld_file_path()), this);
    } catch (const Error& error) {
        show_error(error);
    }
}
