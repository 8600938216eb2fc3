#pragma once

#include <QDockWidget>
#include <QMessageBox>

class GuiApp;

// The test-sequence editor as the application and the main window use it.
// Its grid comes later; until then it is an empty dock that never holds
// unsaved edits, and its menu entries stay disabled.
class TestSequenceEditor : public QDockWidget {
    Q_OBJECT

public:
    TestSequenceEditor(GuiApp* app, QWidget* parent);

    // Asks about unsaved sequence edits; Cancel when the user cancelled.
    QMessageBox::StandardButton maybe_save_changes();
    // Lets go of the sequence before the document replaces or drops it.
    void clear_models();
    void show_test_sequence();
    void refresh_vectors();
    void update_input_output_header();
    void set_modified(bool modified);
    bool show_hex() const;
    void toggle_visible();
    void edit_in_text_editor();
};
