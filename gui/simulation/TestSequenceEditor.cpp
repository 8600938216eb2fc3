#include "simulation/TestSequenceEditor.h"

#include "simulation/ComponentOptionTableModel.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestVectorTableModel.h"

TestSequenceEditor::TestSequenceEditor(GuiApp* app, QWidget* parent)
    : QDockWidget(parent), _vector_model(std::make_unique<TestVectorTableModel>(app)),
      _port_model(std::make_unique<PortAssignTableModel>(app)),
      _option_model(std::make_unique<ComponentOptionTableModel>(app))
{
    setObjectName(QStringLiteral("TestSequenceEditor"));
    setWindowTitle(tr("Test Sequence Editor"));
}

TestSequenceEditor::~TestSequenceEditor() = default;

QMessageBox::StandardButton TestSequenceEditor::maybe_save_changes()
{
    return QMessageBox::Ok;
}

void TestSequenceEditor::clear_models()
{
    _vector_model->clear();
    _port_model->clear();
    _option_model->clear();
}

void TestSequenceEditor::show_test_sequence()
{
    _vector_model->reload();
    _port_model->reload();
    _option_model->reload();
}

void TestSequenceEditor::refresh_vectors()
{
    _vector_model->refresh();
}

void TestSequenceEditor::live_refresh() {}

void TestSequenceEditor::clear_vector_selection() {}

void TestSequenceEditor::update_input_output_header() {}

void TestSequenceEditor::set_modified(bool modified)
{
    _modified = modified;
}

bool TestSequenceEditor::show_hex() const
{
    return false;
}

void TestSequenceEditor::toggle_visible() {}

void TestSequenceEditor::edit_in_text_editor() {}
