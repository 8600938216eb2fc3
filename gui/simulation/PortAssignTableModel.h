#pragma once

#include <QAbstractTableModel>

#include <string>

class GuiApp;
class TestSequence;

// The static ports of the test sequence: ports held at one value for the
// whole run. Columns "Port" (the dotted path in the root circuit), "Value"
// and "Comment". The model holds the document's sequence between `reload`
// and `clear`; every insertion marks it modified in the editor.
class PortAssignTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PortAssignTableModel(GuiApp* app);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Lets go of the sequence before the document replaces it.
    void clear();
    // Takes the document's present sequence.
    void reload();
    // A new assignment of the port to U at `row`, bound to the root
    // circuit's port; refused in a box while the port is an input column.
    void add_port(int row, const std::string& port_path);
    bool is_input_signal(const std::string& port_path) const;

private:
    TestSequence* _sequence = nullptr;
    GuiApp* _app;
};
