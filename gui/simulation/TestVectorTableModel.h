#pragma once

#include <QAbstractTableModel>

#include <string>

class GuiApp;
class Port;
class TestSequence;

// The grid of the test-sequence editor over the document's test sequence:
// one row per vector, one column per grid column of its header (time, the
// inputs, the delta time, the outputs, the comment). It keeps no pointer to
// the sequence and reads the document's present one in every call; without
// a sequence, or without a header, it has no columns and changes nothing.
// Every insertion or removal marks the sequence modified in the editor.
class TestVectorTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TestVectorTableModel(GuiApp* app);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int vector_count() const;
    int grid_column_count() const;
    // "-" without a sequence or header.
    std::string column_title(int column) const;

    // A signal column at `column`, a "U" cell in every vector; the example
    // placeholder beside it goes.
    void insert_signal(int column, const std::string& name, const std::string& bound_id, bool is_net);
    // The input column of a port, refused in a box while the port is one of
    // the sequence's static ports: a port cannot be both.
    void add_port_signal(int column, const std::string& name, const Port* port);
    void remove_signal(int column);

private:
    TestSequence* _sequence() const;
    void _drop_example_columns();
    void _mark_modified();

    GuiApp* _app;
};
