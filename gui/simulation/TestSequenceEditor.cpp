#include "simulation/TestSequenceEditor.h"

TestSequenceEditor::TestSequenceEditor(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("TestSequenceEditor"));
    setWindowTitle(tr("Test Sequence Editor"));
}

QMessageBox::StandardButton TestSequenceEditor::maybe_save_changes()
{
    return QMessageBox::Ok;
}

void TestSequenceEditor::clear_models() {}

void TestSequenceEditor::show_test_sequence() {}

void TestSequenceEditor::refresh_vectors() {}

void TestSequenceEditor::update_input_output_header() {}

void TestSequenceEditor::set_modified(bool) {}

bool TestSequenceEditor::show_hex() const
{
    return false;
}

void TestSequenceEditor::toggle_visible() {}

void TestSequenceEditor::edit_in_text_editor() {}
