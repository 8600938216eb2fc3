#pragma once

#include "common/FindItemType.h"
#include "common/Refusal.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>

class Component;
class GuiNode;
class Net;
class Port;
class QWidget;

// What the canvas, the simulation windows and the tools need of the program
// around them, and nothing more: they are given this and the document objects
// they work on, never the application object or the main window. The program
// implements it; a test gives a small fake instead of the whole program.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    // Guards. The refusing forms also tell the user why.
    virtual bool is_editable() const = 0;
    virtual bool check_editable() = 0;
    virtual bool is_running() const = 0;
    virtual bool refuse_while_running() = 0;
    // The test grid marks mismatches only while a verification's results stand,
    // and calls a vector right only where the run compared it: never after a
    // run that failed.
    virtual bool is_verify_run() const = 0;
    virtual bool is_failed_run() const = 0;
    // A run takes only what the sequence's file could hold; the editor says
    // what it holds wrongly, in a box with this title.
    virtual bool refuse_unwritable_sequence(const std::string& title) = 0;
    // A cell of the test-sequence editor still being typed into is committed
    // before a run, a save, a reload, an open or a quit. False when the cell
    // refuses the typed text: the reason is reported, the text stays in its
    // editor, and the caller stops.
    virtual bool commit_cell_edit() = 0;

    // Feedback. Boxes and questions are the common message boxes, shown over
    // dialog_parent(); file_dialog's mode 0 opens, 1 saves, and an empty path
    // means cancelled.
    virtual QWidget* dialog_parent() const = 0;
    // Says why a typed text or a command was refused, in a box once the
    // event at hand has returned: a box runs a nested event loop, and a view
    // committing a cell editor must not meet one. Item models say their
    // refusals here and never open a box themselves.
    virtual void report_refusal(const Refusal& refusal) = 0;
    virtual void show_status(const QString& text) = 0;
    virtual QString file_dialog(const QString& title, const QString& filter, int mode, const QString& preset) = 0;

    // Navigation on the canvas.
    virtual bool is_enterable_sub_circuit(const std::string& name) const = 0;
    virtual void enter_sub_circuit(const std::string& name) = 0;
    virtual bool leave_sub_circuit() = 0;
    virtual void ensure_visible(const QRectF& scene_rect) = 0;
    // The canvas selection changed: the commands that act on it follow.
    virtual void selection_changed() = 0;
    // Goes to the root and marks the port at the path from it; at most one
    // port is marked at a time.
    virtual void highlight_port(const QString& path) = 0;
    virtual void remove_highlight() = 0;
    // A new empty sub-circuit in the middle of the visible canvas, one edit.
    virtual void make_sub_circuit() = 0;
    virtual void find(FindItemType item, const QString& text) = 0;

    // Files.
    virtual void open_circuit(QString& path) = 0;
    virtual void import_circuit_from_file(QPointF point) = 0;
    // Empty, after telling the user, while the shown circuit has no file.
    virtual QString require_saved_circuit_path() = 0;
    virtual void new_test_sequence() = 0;
    virtual void open_test_sequence() = 0;
    virtual void open_dropped_test_sequence(const QString& path) = 0;
    virtual void save_test_sequence() = 0;
    virtual void save_test_sequence_as() = 0;
    virtual void reload_test_sequence() = 0;
    virtual void clear_simulation_results() = 0;

    // The other windows. A component has at most one logic editor and one
    // inspection window, shown again when asked for again; the node is the
    // component's on the canvas, or null.
    virtual void show_logic_editor(Component* component, GuiNode* node, bool read_only) = 0;
    virtual void show_pld_inspection(Component* component, GuiNode* node) = 0;
    virtual void show_memory_viewer(Component& component, bool read_only) = 0;
    // Where the user sets the programs this one starts, such as a text editor.
    virtual void show_preferences() = 0;
    virtual void add_port_trace(Port* port) = 0;
    virtual void add_net_trace(Net* net) = 0;
    virtual void show_net(const std::string& name) = 0;
    // A port of the root circuit, by its path from the root, as a column of
    // the test sequence (an input or an output), or as a static port.
    virtual void add_port_to_sequence(const std::string& path, Port* port, bool as_output) = 0;
    // A net, by its path from the root, as an output column of the sequence.
    virtual void add_net_to_sequence(const std::string& path) = 0;
    virtual void add_static_port(const std::string& path) = 0;
};
