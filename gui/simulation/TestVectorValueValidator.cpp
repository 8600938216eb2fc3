/*
 * Passes the editor's text and the grid's current column to the model at each check, so model and
 * grid must outlive the validator.
 */
#include "simulation/TestVectorValueValidator.h"

#include "simulation/TestVectorTableModel.h"

#include <QTableView>

TestVectorValueValidator::TestVectorValueValidator(const TestVectorTableModel& model, QTableView* grid)
    : _model(model), _grid(grid)
{
}

QValidator::State TestVectorValueValidator::validate(QString& input, int&) const
{
    return _model.accepts_cell_text(_grid->currentIndex().column(), input) ? Acceptable : Intermediate;
}
