/*
 * A table model without rows or columns; clearing it still runs a full model reset, which makes
 * attached views discard their indexes and selection.
 */
#include "simulation/VerificationIssueList.h"

VerificationIssueList::VerificationIssueList(QObject* parent) : QAbstractTableModel(parent) {}

int VerificationIssueList::rowCount(const QModelIndex&) const
{
    return 0;
}

int VerificationIssueList::columnCount(const QModelIndex&) const
{
    return 0;
}

QVariant VerificationIssueList::data(const QModelIndex&, int) const
{
    return {};
}

void VerificationIssueList::clear()
{
    beginResetModel();
    endResetModel();
}
