#pragma once

#include <QValidator>

class PortAssignTableModel;
class QTableView;

// What the static-port table's cell editor lets the user type, for the row
// and column of the table's current cell. A value is made canonical as it is
// typed (blanks dropped, upper case but for the levels u, z, x, p and n, whose
// capitals stand for four levels) and must fit the row's port. The path
// column is judged on the row's stored port, the comment takes anything.
// Any other text is Intermediate, never Invalid: every keystroke shows in
// the editor, and the table refuses the text, saying why, when it is to be
// committed.
class PortAssignValueValidator : public QValidator {
    Q_OBJECT

public:
    PortAssignValueValidator(const PortAssignTableModel& model, QTableView* view);

    State validate(QString& input, int& position) const override;

private:
    const PortAssignTableModel& _model;
    QTableView* _view;
};
