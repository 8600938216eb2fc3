/*
 * Stands in for the shell a view talks to, answering from public fields and keeping requests as
 * lines of text. Requests go through _record, after the text overloads have turned standard
 * strings and booleans into QString. No override changes an answer field, so a test sets the
 * fields first, drives the view, then compares `calls`. Nothing here empties `calls`, so lines
 * from earlier steps stay until the test clears them.
 */
#include "Support/FakeShellHost.h"

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void FakeShellHost::_record(const char* name, const QStringList& arguments)
{
    const QString call = QString::fromLatin1(name);
    // With no arguments the line is the bare name, without a colon. An empty argument still
    // counts: file_dialog with "Open", "*.x", 0 and an empty preset gives "file_dialog: Open, *.x,
    // 0, " with the trailing separator.
    calls << (arguments.isEmpty() ? call : call + QStringLiteral(": ") + arguments.join(QStringLiteral(", ")));
}

bool FakeShellHost::is_editable() const
{
    return editable;
}

bool FakeShellHost::check_editable()
{
    if (!editable)
        _record("check_editable");
    return editable;
}

bool FakeShellHost::is_running() const
{
    return running;
}

bool FakeShellHost::refuse_while_running()
{
    // True means refused here, the reverse of check_editable, where true lets the caller go on.
    if (running)
        _record("refuse_while_running");
    return running;
}

bool FakeShellHost::is_verify_run() const
{
    return verify_run;
}

bool FakeShellHost::is_failed_run() const
{
    return failed_run;
}

bool FakeShellHost::refuse_unwritable_sequence(const std::string& title)
{
    if (unwritable_sequence)
        _record("refuse_unwritable_sequence", {text(title)});
    return unwritable_sequence;
}

bool FakeShellHost::commit_cell_edit()
{
    return true;
}

QWidget* FakeShellHost::dialog_parent() const
{
    return parent_of_dialogs;
}

void FakeShellHost::report_refusal(const Refusal& refusal)
{
    _record("report_refusal", {text(refusal.title), text(refusal.text)});
}

void FakeShellHost::show_status(const QString& text)
{
    _record("show_status", {text});
}

QString FakeShellHost::file_dialog(const QString& title, const QString& filter, int mode, const QString& preset)
{
    // Recorded before answering, so a dialog that counts as cancelled leaves a line too.
    _record("file_dialog", {title, filter, QString::number(mode), preset});
    return chosen_file;
}

bool FakeShellHost::is_enterable_sub_circuit(const std::string&) const
{
    // One answer for whatever name is asked about, and no line in `calls`.
    return enterable_sub_circuit;
}

void FakeShellHost::enter_sub_circuit(const std::string& name)
{
    _record("enter_sub_circuit", {text(name)});
}

bool FakeShellHost::leave_sub_circuit()
{
    // Recorded whatever the answer, so the line shows that leaving was asked for, not that it
    // succeeded.
    _record("leave_sub_circuit");
    return leaves_sub_circuit;
}

void FakeShellHost::ensure_visible(const QRectF&)
{
    // The rectangle is dropped; a test sees only that the view asked.
    _record("ensure_visible");
}

void FakeShellHost::selection_changed()
{
    _record("selection_changed");
}

void FakeShellHost::highlight_port(const QString& path)
{
    _record("highlight_port", {path});
}

void FakeShellHost::remove_highlight()
{
    _record("remove_highlight");
}

void FakeShellHost::make_sub_circuit()
{
    _record("make_sub_circuit");
}

void FakeShellHost::find(FindItemType item, const QString& text)
{
    // The item goes in as its enumerator's number, so expected lines depend on the values of
    // FindItemType.
    _record("find", {QString::number(static_cast<int>(item)), text});
}

void FakeShellHost::open_circuit(QString& path)
{
    // The path comes by reference, but the caller's string is left as it was.
    _record("open_circuit", {path});
}

void FakeShellHost::import_circuit_from_file(QPointF)
{
    _record("import_circuit_from_file");
}

QString FakeShellHost::require_saved_circuit_path()
{
    // An empty path is the refusal, and the caller receives that empty string.
    if (saved_circuit_path.isEmpty())
        _record("require_saved_circuit_path");
    return saved_circuit_path;
}

void FakeShellHost::new_test_sequence()
{
    _record("new_test_sequence");
}

void FakeShellHost::open_test_sequence()
{
    _record("open_test_sequence");
}

void FakeShellHost::open_dropped_test_sequence(const QString& path)
{
    _record("open_dropped_test_sequence", {path});
}

void FakeShellHost::save_test_sequence()
{
    _record("save_test_sequence");
}

void FakeShellHost::save_test_sequence_as()
{
    _record("save_test_sequence_as");
}

void FakeShellHost::reload_test_sequence()
{
    _record("reload_test_sequence");
}

void FakeShellHost::clear_simulation_results()
{
    _record("clear_simulation_results");
}

void FakeShellHost::show_logic_editor(Component*, GuiNode*, bool read_only)
{
    // Neither pointer is dereferenced, so a test may pass null for both.
    _record("show_logic_editor", {text(read_only)});
}

void FakeShellHost::show_pld_inspection(Component*, GuiNode*)
{
    _record("show_pld_inspection");
}

void FakeShellHost::show_memory_viewer(Component&, bool read_only)
{
    _record("show_memory_viewer", {text(read_only)});
}

void FakeShellHost::show_preferences()
{
    _record("show_preferences");
}

void FakeShellHost::add_port_trace(Port*)
{
    _record("add_port_trace");
}

void FakeShellHost::add_net_trace(Net*)
{
    _record("add_net_trace");
}

void FakeShellHost::show_net(const std::string& name)
{
    _record("show_net", {text(name)});
}

void FakeShellHost::add_port_to_sequence(const std::string& path, Port*, bool as_output)
{
    // The direction becomes a word: path "u1.A" with as_output true gives "add_port_to_sequence:
    // u1.A, output".
    _record("add_port_to_sequence", {text(path), as_output ? QStringLiteral("output") : QStringLiteral("input")});
}

void FakeShellHost::add_net_to_sequence(const std::string& path)
{
    _record("add_net_to_sequence", {text(path)});
}

void FakeShellHost::add_static_port(const std::string& path)
{
    _record("add_static_port", {text(path)});
}
