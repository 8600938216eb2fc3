#pragma once

#include <QValidator>

class QTableView;
class TestVectorTableModel;

// What the test-vector grid's cell editor takes, judged for the column of
// the grid's current cell by the grid's model
// (`TestVectorTableModel::accepts_cell_text`): a time, levels or hexadecimal
// digits that fit the signal, any comment. Any other text is Intermediate,
// never Invalid: every keystroke shows in the editor, and the grid refuses
// the text, saying why, when it is to be committed.
class TestVectorValueValidator : public QValidator {
    Q_OBJECT

public:
    TestVectorValueValidator(const TestVectorTableModel& model, QTableView* grid);

    State validate(QString& input, int& position) const override;

private:
    const TestVectorTableModel& _model;
    QTableView* _grid;
};
