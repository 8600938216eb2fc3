#pragma once

#include <QAbstractTableModel>

// The issues a verification run found, as a table for the issue list window.
// The document owns it and empties it whenever its results go stale; until
// the run control fills it, the table stays empty.
class VerificationIssueList : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VerificationIssueList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void clear();
};
