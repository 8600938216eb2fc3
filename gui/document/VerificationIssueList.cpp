/*
 * Serves the mismatches of a run to Qt's views as rows of text, and takes new ones in through an
 * inbox under a mutex. Every report goes into the inbox first, whatever its thread;
 * `_append_arrivals` then moves the whole inbox into the rows. The rows themselves have no lock,
 * so only the GUI thread may read or change them.
 */
#include "document/VerificationIssueList.h"

#include "Support/TimeUtils.h"
#include "TestSequence/TestVectorField.h"
#include "document/SignalValueText.h"

#include <QBrush>
#include <QColor>
#include <QThread>

#include <utility>

namespace {

constexpr int column_count = 4;

QString shown_value(const Value& value)
{
    return format_signal_value(QString::fromLatin1(value.c_str()), static_cast<unsigned>(value.width()), true);
}

} // namespace

VerificationIssueList::VerificationIssueList(QObject* parent) : QAbstractTableModel(parent) {}

// Cells have no children: a view asks with a cell as the parent to find out.
int VerificationIssueList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int VerificationIssueList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant VerificationIssueList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const VerificationIssue& shown = issue(index.row());
        switch (index.column()) {
        case 0:
            return QString::fromStdString(format_time(shown.time, 0));
        case 1:
            return QString::fromStdString(shown.port_name);
        case 2:
            return shown_value(shown.expected);
        case 3:
            return shown_value(shown.actual);
        }
        return {};
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignHCenter | Qt::AlignBaseline);
    case Qt::BackgroundRole:
        return QBrush(QColor(0xF0F0F0));
    }
    return {};
}

QVariant VerificationIssueList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // "Exptected" is how the column has always been titled.
    static const char* const titles[column_count] = {"Time", "Port", "Exptected", "Real"};
    if (section < 0 || section >= column_count)
        return {};
    return QString::fromLatin1(titles[section]);
}

void VerificationIssueList::clear()
{
    {
        // `_append_queued` stays as it is: a call already queued still comes, and resets it then.
        std::lock_guard lock(_arrivals_mutex);
        _arrivals.clear();
    }
    if (issues.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, count() - 1);
    issues.clear();
    endRemoveRows();
}

void VerificationIssueList::add_issue(int time, const TestVectorField& output, const Value& expected,
                                      const Value& actual)
{
    {
        std::lock_guard lock(_arrivals_mutex);
        _arrivals.push_back({time, output.text, output.is_net, expected, actual});
        // The first report from another thread sets the flag and goes on to queue the call; later
        // ones find it set and return. Three reports before the GUI thread gets round to it so
        // cost one call, which appends three rows.
        if (QThread::currentThread() != thread() && std::exchange(_append_queued, true))
            return;
    }
    if (QThread::currentThread() == thread())
        _append_arrivals();
    else
        QMetaObject::invokeMethod(this, &VerificationIssueList::_append_arrivals, Qt::QueuedConnection);
}

void VerificationIssueList::_append_arrivals()
{
    std::vector<VerificationIssue> batch;
    {
        std::lock_guard lock(_arrivals_mutex);
        // The swap keeps the lock short and frees it before the views are told of the rows, so a
        // reporting thread does not wait for them.
        batch.swap(_arrivals);
        _append_queued = false;
    }
    // A queued call can find the inbox empty, when `clear` or a report on the GUI thread emptied
    // it first.
    if (batch.empty())
        return;
    // Qt takes the first and last new row, both inclusive: with 3 rows and a batch of 2, rows 3 to
    // 4.
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(batch.size()) - 1);
    issues.insert(issues.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    endInsertRows();
}
