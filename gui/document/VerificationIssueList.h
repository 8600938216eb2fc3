#pragma once

#include "Value.h"

#include <QAbstractTableModel>

#include <mutex>
#include <string>
#include <vector>

struct TestVectorField;

// One mismatch of a verification run: the output column's expected value and
// what the circuit showed at the vector's check time.
struct VerificationIssue {
    int time = 0;
    // The output column's name as the test sequence's header holds it, and
    // whether the column is a net's: a port and a net may share the name.
    std::string port_name;
    bool is_net = false;
    Value expected;
    Value actual;
};

// The mismatches of the latest verification run, as a table with the columns
// "Time", "Port", "Exptected" and "Real", one row per mismatch in the order
// the verifier found them: never sorted, never merged. The document owns the
// one list; the issue list window shows it, the run control counts it and
// the test-vector grid marks the cells it names.
//
// Threads: the list and its row notifications belong to the GUI thread, but
// the verifier reports from the simulation worker. `add_issue` from another
// thread only puts the issue into an inbox and queues one call on the GUI
// thread that appends everything waiting, in report order. The worker's
// end-of-run signal is queued after its last report, so every issue of a run
// is in the list before the run control's end-of-run work sees it.
class VerificationIssueList : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VerificationIssueList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // GUI thread.
    int count() const { return static_cast<int>(issues.size()); }
    // An existing row.
    const VerificationIssue& issue(int row) const { return issues[static_cast<std::size_t>(row)]; }
    // Announces the removal only when there is something to remove. Issues
    // reported but not yet taken into the list go too.
    void clear();

    // Any thread. On the GUI thread the row is appended at once, after any
    // issue still waiting from another thread.
    void add_issue(int time, const TestVectorField& output, const Value& expected, const Value& actual);

private:
    void _append_arrivals();

    std::vector<VerificationIssue> issues;

    std::mutex _arrivals_mutex;
    // Reported on another thread, not yet in the list; oldest first.
    std::vector<VerificationIssue> _arrivals;
    // Whether a call of _append_arrivals is queued.
    bool _append_queued = false;
};
