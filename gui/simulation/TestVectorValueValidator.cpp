#include "simulation/TestVectorValueValidator.h"

#include "app/GuiApp.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QTableView>

TestVectorValueValidator::TestVectorValueValidator(GuiApp* app, QTableView* grid) : _app(app), _grid(grid) {}

QValidator::State TestVectorValueValidator::validate(QString& input, int&) const
{
    const TestVectorTableModel& model = *_app->get_test_sequence_editor()->test_vector_model();
    return model.accepts_cell_text(_grid->currentIndex().column(), input) ? Acceptable : Invalid;
}
