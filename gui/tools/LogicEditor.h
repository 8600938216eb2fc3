#pragma once

#include <QDockWidget>
#include <QPointer>

#include <string>
#include <vector>

class ATF22V10C;
class Component;
class CoreModel;
class GuiCircuit;
class GuiNode;
class ShellHost;
struct PldProgramParts;

namespace Ui {
class LogicEditor;
}

// The window in which the user edits the logic program of one ATF22V10C: the
// device line, the GalAsm source and the description. Apply checks the
// program and, as one undoable edit, puts a device with the new program in
// place of the old one on its node; Import and Export read and write ".pld"
// files, and the JEDEC window has the cleaned ".pld" written through it.
//
// The editor keeps no pointer to its device: every use looks it up by its
// instance path (the names from the root circuit down), so an undo, a redo or
// a rebuild of the canvas, which make new objects, never leave it with a
// stale one. The device's id is kept beside the path, because a rename or a
// removal is announced after the path stopped naming it. The editor closes
// only when its device is deleted from the circuit; a node that leaves the
// canvas is simply forgotten and found again when the editor needs one.
class LogicEditor : public QDockWidget {
    Q_OBJECT

public:
    LogicEditor(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent, Component* pld,
                GuiNode* node);
    ~LogicEditor() override;

    // The device's instance names from the root circuit down, joined by ".".
    std::string component_path() const;
    // The device under the stored path now; null when the path names nothing
    // or something else than an ATF22V10C. The path is followed name by
    // name: an instance name may itself hold a ".".
    ATF22V10C* find_component() const;

    // Read-only: the text cannot be changed and Apply and OK stay disabled;
    // Import still loads a file for reading. Not read-only: Apply and OK are
    // enabled at once.
    void set_read_only(bool read_only);
    bool is_read_only() const { return _read_only; }
    // Apply and OK together; never while read-only.
    void set_modified(bool modified);

    // The program into the fields (the name line is not read) and back; the
    // composed text carries the device's present name.
    void load_program_text(const std::string& text);
    std::string compose_program_text() const;

    // The present text, applied or not, as the outside assembler wants it
    // (every equation on one line), written atomically. Throws Error when
    // the file cannot be written.
    void write_pld_file(const std::string& path) const;
    // Where the JEDEC window puts the program: beside the file of the
    // circuit that holds the device, named after the instance. Throws Error
    // when the device is gone or its name cannot be a file name.
    std::string pld_file_path() const;
    // Hides the editor, and the JEDEC window too while it works for it.
    void hide_editor();

    // Each of the two pin lines of the program must name 12 pins. Errors of
    // the tokenizer come first and pass as they are.
    static void check_pin_lines(const std::string& text);
    // Everything is checked before the document is touched, so a refused
    // Apply leaves no undo step behind. False when refused; the user has
    // been told why.
    bool apply();

signals:
    // The editor now belongs to that device: the application keeps one
    // editor per device by it.
    void moved_to_component(Component* component);
    // Its device was deleted from the circuit: the application closes the
    // editor.
    void closing_for_component(Component* component);
    // Flash: the JEDEC window is to work on that program file for this editor.
    void flash_requested(const QString& pld_path, LogicEditor* editor);
    // The editor was hidden by its buttons: the JEDEC window goes with it.
    void editor_hidden(LogicEditor* editor);

public slots:
    void component_renamed(Component* c);
    void component_removed(Component* c);
    // Takes the device's program again, unless the editor holds changes
    // that were not applied.
    void circuit_changed();
    void gui_node_vanished(GuiNode* n);
    void on_cancel_button_clicked();
    void on__export_button_clicked();
    void on_apply_button_clicked();
    void on__import_button_clicked();
    void on_ok_button_clicked();
    void on_source_edit_textChanged();
    void on__desc_text_edit_textChanged();
    void on_help_button_clicked();
    void on_flash_button_clicked();

private:
    ATF22V10C& _require_device() const;
    // The node that shows the device on the canvas now, or null.
    GuiNode* _node_of(ATF22V10C& device);
    void _adopt_node(GuiNode* node);
    void _remember(const Component& component);
    // Loads the device's program and takes it as what the editor agrees with.
    void _sync_with(const ATF22V10C& device);
    // The fields' program without the name line, which a rename changes
    // without any edit in the editor.
    std::string _shown_content() const;
    PldProgramParts _shown_parts() const;
    void _track_modified();
    void _apply_checked(ATF22V10C& device);

    Ui::LogicEditor* ui;
    ShellHost& _host;
    CoreModel& _document;
    GuiCircuit& _canvas;
    QPointer<GuiNode> _node;
    std::vector<std::string> _component_names;
    std::string _component_id;
    // The shown content when the fields last matched the device; the editor
    // holds unapplied changes while the fields differ from it.
    std::string _agreed_content;
    bool _read_only = false;
};
