#pragma once

#include "common/ShellHost.h"

#include <QStringList>

// The host of a view under test in place of the whole program. The guards,
// the file dialog and the navigation answer as the test sets them; every call
// that asks for something to be done is recorded in `calls`, in order, as its
// name and its text arguments ("show_status: Saved", "show_net: clk").
// Pointer arguments are not recorded: the test holds them already. A guard
// that tells the user why it refuses (check_editable, refuse_while_running,
// refuse_unwritable_sequence, require_saved_circuit_path) is recorded only
// when it refuses. A refusal is recorded with its title and text; a fake
// host has no cell being typed into, so its commit always goes through.
class FakeShellHost : public ShellHost {
public:
    bool editable = true;
    bool running = false;
    bool verify_run = false;
    bool failed_run = false;
    // Whether the sequence's file could not hold what the editor holds.
    bool unwritable_sequence = false;
    // What the file dialog gives; empty is a cancelled dialog.
    QString chosen_file;
    bool enterable_sub_circuit = false;
    bool leaves_sub_circuit = false;
    QString saved_circuit_path;
    QWidget* parent_of_dialogs = nullptr;

    QStringList calls;

    bool is_editable() const override;
    bool check_editable() override;
    bool is_running() const override;
    bool refuse_while_running() override;
    bool is_verify_run() const override;
    bool is_failed_run() const override;
    bool refuse_unwritable_sequence(const std::string& title) override;
    bool commit_cell_edit() override;

    QWidget* dialog_parent() const override;
    void report_refusal(const Refusal& refusal) override;
    void show_status(const QString& text) override;
    QString file_dialog(const QString& title, const QString& filter, int mode, const QString& preset) override;

    bool is_enterable_sub_circuit(const std::string& name) const override;
    void enter_sub_circuit(const std::string& name) override;
    bool leave_sub_circuit() override;
    void ensure_visible(const QRectF& scene_rect) override;
    void selection_changed() override;
    void highlight_port(const QString& path) override;
    void remove_highlight() override;
    void make_sub_circuit() override;
    void find(FindItemType item, const QString& text) override;

    void open_circuit(QString& path) override;
    void import_circuit_from_file(QPointF point) override;
    QString require_saved_circuit_path() override;
    void new_test_sequence() override;
    void open_test_sequence() override;
    void open_dropped_test_sequence(const QString& path) override;
    void save_test_sequence() override;
    void save_test_sequence_as() override;
    void reload_test_sequence() override;
    void clear_simulation_results() override;

    void show_logic_editor(Component* component, GuiNode* node, bool read_only) override;
    void show_pld_inspection(Component* component, GuiNode* node) override;
    void show_memory_viewer(Component& component, bool read_only) override;
    void show_preferences() override;
    void add_port_trace(Port* port) override;
    void add_net_trace(Net* net) override;
    void show_net(const std::string& name) override;
    void add_port_to_sequence(const std::string& path, Port* port, bool as_output) override;
    void add_net_to_sequence(const std::string& path) override;
    void add_static_port(const std::string& path) override;

private:
    void _record(const char* name, const QStringList& arguments = {});
};
