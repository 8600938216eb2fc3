#pragma once

#include <QDockWidget>
#include <QMessageBox>

#include <memory>

class ComponentOptionTableModel;
class GuiApp;
class PortAssignTableModel;
class TestVectorTableModel;

// The test-sequence editor as the application and the main window use it.
// Its grid comes later; until then it is an empty dock whose menu entries
// stay disabled, and only the canvas reaches the sequence through its models.
class TestSequenceEditor : public QDockWidget {
    Q_OBJECT

public:
    TestSequenceEditor(GuiApp* app, QWidget* parent);
    ~TestSequenceEditor() override;

    TestVectorTableModel* test_vector_model() const { return _vector_model.get(); }
    PortAssignTableModel* port_assign_model() const { return _port_model.get(); }
    ComponentOptionTableModel* component_option_model() const { return _option_model.get(); }

    // Asks about unsaved sequence edits; Cancel when the user cancelled.
    QMessageBox::StandardButton maybe_save_changes();
    // Lets go of the sequence before the document replaces or drops it.
    void clear_models();
    void show_test_sequence();
    void refresh_vectors();
    // Every tick of a run: the grid shows how far the results reach.
    void live_refresh();
    // A run starts with no vector selected.
    void clear_vector_selection();
    void update_input_output_header();
    void set_modified(bool modified);
    bool is_modified() const { return _modified; }
    bool show_hex() const;
    void toggle_visible();
    void edit_in_text_editor();

private:
    std::unique_ptr<TestVectorTableModel> _vector_model;
    std::unique_ptr<PortAssignTableModel> _port_model;
    std::unique_ptr<ComponentOptionTableModel> _option_model;
    bool _modified = false;
};
