#pragma once

#include <QDockWidget>
#include <QMessageBox>

// The test-sequence editor as the main window calls it. The editor window
// fills these in; until it exists the application has none, and callers skip
// it.
class TestSequenceEditor : public QDockWidget {
public:
    using QDockWidget::QDockWidget;

    // Asks about unsaved sequence edits; Cancel when the user cancelled.
    QMessageBox::StandardButton maybe_save_changes() { return QMessageBox::Ok; }
    // Lets go of the sequence before the document replaces or drops it.
    void clear_models() {}
    void show_test_sequence() {}
    void refresh_vectors() {}
    void update_input_output_header() {}
    void set_modified(bool) {}
};
