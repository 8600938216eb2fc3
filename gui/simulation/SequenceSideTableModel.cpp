/*
 * Gives the side tables their shared access to the document's sequence, their refusals and their
 * reset. The flag _shown decides whether _sequence() yields anything: clear() turns it off while
 * the old sequence still exists, and reload() turns it on once the new one is in place.
 */
#include "simulation/SequenceSideTableModel.h"

#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ShellHost.h"
#include "simulation/TestSequenceEditor.h"

#include <utility>

SequenceSideTableModel::SequenceSideTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor,
                                               QStringList captions)
    : _host(host), _document(document), _editor(editor), _captions(std::move(captions))
{
}

TestSequence* SequenceSideTableModel::_sequence() const
{
    return _shown ? _document.get_test_sequence() : nullptr;
}

const Circuit* SequenceSideTableModel::_root() const
{
    return _document.get_root_circuit();
}

bool SequenceSideTableModel::_refuse(const Refusal& refusal) const
{
    _host.report_refusal(refusal);
    return false;
}

bool SequenceSideTableModel::_refuse_while_running() const
{
    // _refuse reports and gives false, so the negation makes this true exactly when a run goes on.
    return _host.is_running() && !_refuse(simulation_running());
}

void SequenceSideTableModel::_mark_modified()
{
    _editor.set_modified(true);
    // The last run drove the ports and set the parts as the sequence said before.
    _document.clear_results();
}

int SequenceSideTableModel::rowCount(const QModelIndex& parent) const
{
    const TestSequence* sequence = parent.isValid() ? nullptr : _sequence();
    return sequence ? _rows_of(*sequence) : 0;
}

int SequenceSideTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_captions.size());
}

QVariant SequenceSideTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= _captions.size())
        return {};
    return _captions[section];
}

void SequenceSideTableModel::clear()
{
    if (!_shown)
        return;
    if (const int rows = rowCount(); rows > 0) {
        beginRemoveRows(QModelIndex(), 0, rows - 1);
        // Changed between the begin and end calls, so rowCount() drops to 0 just when the views
        // are told; the sequence itself keeps its rows.
        _shown = false;
        endRemoveRows();
    }
    _shown = false;
}

void SequenceSideTableModel::reload()
{
    clear();
    // Read from the document directly, since _sequence() is still null after clear() and would
    // give no rows to announce.
    const TestSequence* sequence = _document.get_test_sequence();
    const int rows = sequence ? _rows_of(*sequence) : 0;
    if (rows > 0)
        beginInsertRows(QModelIndex(), 0, rows - 1);
    _shown = true;
    if (rows > 0)
        endInsertRows();
}
