/*
 * Judges the text in the static-port table's editor by the view's current cell, and rewrites a
 * value to its canonical form as it is typed. With no current cell, row and column are -1, no port
 * is found and the answer is Intermediate.
 */
#include "simulation/PortAssignValueValidator.h"

#include "document/SignalValueText.h"
#include "simulation/PortAssignTableModel.h"

#include <QTableView>

#include <algorithm>

PortAssignValueValidator::PortAssignValueValidator(const PortAssignTableModel& model, QTableView* view)
    : _model(model), _view(view)
{
}

QValidator::State PortAssignValueValidator::validate(QString& input, int& position) const
{
    const QModelIndex current = _view->currentIndex();
    if (current.column() == 2)
        return Acceptable;
    // Without a circuit no row has a port: only the comment is taken.
    const bool has_port = _model.port_at(current.row()) != nullptr;
    if (current.column() == 0)
        return has_port ? Acceptable : Intermediate;
    if (current.column() != 1 || !has_port)
        return Intermediate;
    input = canonical_signal_text(input);
    // Dropping blanks can shorten the text: "1 0" with the cursor at 3 becomes "10", and the
    // cursor moves to 2.
    position = std::min(position, input.size());
    return _model.accepts_value(current.row(), input.toStdString()) ? Acceptable : Intermediate;
}
