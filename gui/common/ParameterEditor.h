#pragma once

#include "ParaMap.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class Ui_ParameterEditor;

// The modal editor of a component's parameters: a table of keys and values
// in key order, with the component type's help text below it. "OK" is
// enabled exactly while every row can be stored: no placeholder left, and
// nothing the circuit file cannot hold (see the source). The rows are worked
// on apart from the caller's map, which is written only when the user
// accepts. Values the part itself refuses are found by the caller's check,
// which OK runs while the user's rows are still on screen.
class ParameterEditor : public QDialog {
    Q_OBJECT

public:
    // The help text is HTML.
    ParameterEditor(ParaMap* map, const QString& help_text, QWidget* parent);
    ~ParameterEditor() override;

    // Shows the map's entries and runs the dialog; on acceptance the rows
    // replace the map's contents and the result is 1, otherwise 0 and the
    // map is as it was.
    int edit();

    // OK first hands the rows, as the map would take them, to `check`: an
    // Error it throws is shown in a box titled `title`, and the dialog stays
    // open with the rows as the user typed them.
    using Check = std::function<void(const ParaMap& rows)>;
    void check_before_accepting(const std::string& title, Check check);

private slots:
    void _show_para_map_contents();
    void _update_para_map();
    void on__add_button_clicked();
    void on__remove_button_clicked();
    void on_ok_button_clicked();
    void on_cancel_button_clicked();
    void on_tableWidget_cellChanged(int row, int column);

private:
    bool _is_valid() const;
    void _update_ok_button();

    std::unique_ptr<Ui_ParameterEditor> _ui;
    ParaMap* _map;
    // The rows as last written down: Add merges the table into it, places
    // the new row and shows it again in key order.
    ParaMap _working;
    // Placeholders are numbered on, never again from 1, while the dialog
    // lives, so that no two rows ever look alike.
    int _placeholder_counter = 1;
    std::string _check_title;
    Check _check;
};
