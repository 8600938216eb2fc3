#pragma once

#include "Support/ShownCircuit.h"

#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;
class TestSequence;
class TestSequenceEditor;

// The test-sequence editor over a circuit and a sequence file, loaded as the
// Open actions leave them: the canvas shows the circuit, the editor the
// sequence, which is unmodified. The files the circuit imports are written
// beside it first, by name. The editor's widgets by object name.
class SequenceEditorFixture : public ShownCircuit {
public:
    SequenceEditorFixture(const QByteArray& circuit, const QByteArray& sequence,
                          const QMap<QString, QByteArray>& imported = {});

    static TestSequenceEditor& editor();
    static TestSequence& sequence();
    static QTableView& grid();
    static QTableView& port_table();
    template <class Widget = QWidget>
    static Widget& widget(const char* name)
    {
        auto* found = qobject_cast<Widget*>(_find(name));
        if (!found)
            _missing(name);
        return *found;
    }
    // The grid's current cell; none for a row below 0.
    static void set_current(int row, int column);
    static QModelIndex current();
    // The vectors as "time:first input" in order.
    static QStringList rows();

private:
    static QWidget* _find(const char* name);
    [[noreturn]] static void _missing(const char* name);
};
