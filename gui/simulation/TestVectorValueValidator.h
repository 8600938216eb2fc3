#pragma once

#include <QValidator>

class QTableView;
class TestVectorTableModel;

// What the test-vector grid's cell editor lets the user type, judged for the
// column of the grid's current cell by the grid's model
// (`TestVectorTableModel::accepts_cell_text`): a time, levels or hexadecimal
// digits that fit the signal, any comment. It never answers Intermediate: a
// keystroke that makes the text unacceptable is not taken.
class TestVectorValueValidator : public QValidator {
    Q_OBJECT

public:
    TestVectorValueValidator(const TestVectorTableModel& model, QTableView* grid);

    State validate(QString& input, int& position) const override;

private:
    const TestVectorTableModel& _model;
    QTableView* _grid;
};
