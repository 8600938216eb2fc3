#pragma once

#include "simulation/CellTextCheck.h"

#include <QAbstractTableModel>
#include <QStringList>

class Circuit;
class CoreModel;
class ShellHost;
class TestSequence;
class TestSequenceEditor;

// What the tables beside the grid share (static ports, parameter overrides):
// like the grid they read the document's present sequence in every call,
// between `reload` and `clear`, and their edits mark it modified in the
// editor that owns them and are refused while a run goes on. A kind gives
// its column captions and how many rows a sequence makes.
//
// Like the grid, they open no box: a refused edit or command answers false,
// and the host says why once the event at hand has returned.
class SequenceSideTableModel : public QAbstractTableModel, public CellTextCheck {
    Q_OBJECT

public:
    // A table: its cells have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The column captions, horizontally; nothing else.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Just before the document replaces or drops its sequence.
    void clear();
    // After the document took its new sequence.
    void reload();

protected:
    SequenceSideTableModel(ShellHost& host, CoreModel& document, TestSequenceEditor& editor, QStringList captions);

    virtual int _rows_of(const TestSequence& sequence) const = 0;

    // The document's sequence while shown, else null.
    TestSequence* _sequence() const;
    const Circuit* _root() const;
    // Tells the host why, and gives false.
    bool _refuse(const Refusal& refusal) const;
    // True, with the refusal told, while a run goes on.
    bool _refuse_while_running() const;
    void _mark_modified();

    ShellHost& _host;
    CoreModel& _document;
    TestSequenceEditor& _editor;

private:
    const QStringList _captions;
    // Between `reload` and `clear`.
    bool _shown = false;
};
