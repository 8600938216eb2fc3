#pragma once

#include <QAbstractTableModel>

#include <string>

class ATF22V10C;
class CoreModel;

// What the two tables of the PLD inspection window share: the device is
// known by its dotted path from the root and looked up at every read, never
// held across a change of the circuit; values are those at the displayed
// time; every cell and header is centred and nothing is editable.
//
// The table's size is the device's when the model is made; the window makes
// new models whenever the circuit changes. A read that finds no device, or a
// device no longer of that size, shows nothing.
class PldTableModel : public QAbstractTableModel {
public:
    PldTableModel(CoreModel& document, std::string device_path);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Every cell is read again.
    void refresh();

protected:
    // The size, fixed by the subclass's constructor.
    void set_size(int rows, int columns);
    ATF22V10C* device() const;
    int current_time() const;
    // The display text of a cell inside the table.
    virtual QVariant cell_text(const ATF22V10C& device, int row, int column) const = 0;
    virtual QVariant header_text(const ATF22V10C& device, int section, Qt::Orientation orientation) const = 0;
    // Other roles of a cell inside the table; no data by default.
    virtual QVariant cell_data(const ATF22V10C& device, int row, int column, int role) const;

private:
    CoreModel& _document;
    std::string _path;
    int _rows = 0;
    int _columns = 0;
};
