#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class Circuit;
class QTreeWidget;
class QTreeWidgetItem;
class Ui_ElementSelectDialog;

// The one picker of ports, nets and components of a circuit: up to three
// trees that follow the component hierarchy, from which the user selects any
// number of leaves. "Select" or a double click hands them back as dotted names
// relative to the circuit offered, which the caller resolves against the same
// circuit; the window's close button hands back nothing. The trees hold only
// texts: the dialog never looks at the circuit again after it is built.
//
// Callers construct it, run it modally (through the dialog seam, so that a
// test answers it), read the three lists and delete it.
class ElementSelectDialog : public QDialog {
    Q_OBJECT

public:
    // The kinds mask; the bits combine freely.
    enum Kinds : int {
        driven_ports = 1,   // Input and Inout ports
        observed_ports = 2, // Output and Inout ports
        nets = 4,
        components = 8,
    };
    // Offers the elements of `circuit` and names them from it. Without a
    // circuit, every tree stays empty.
    ElementSelectDialog(const Circuit* circuit, int kinds);
    ~ElementSelectDialog() override;

    // Empty until the dialog was closed through "Select" or a double click;
    // in tree order, depth first.
    const std::vector<std::string>& selected_ports() const { return _selected_ports; }
    const std::vector<std::string>& selected_nets() const { return _selected_nets; }
    const std::vector<std::string>& selected_components() const { return _selected_components; }

private slots:
    void on__close_button_clicked();
    void on__port_tree_widget_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on__component_tree_widget_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on__net_tree_widget_itemDoubleClicked(QTreeWidgetItem* item, int column);

private:
    void _collect_and_close();
    static QString _title_for(int kinds);

    std::unique_ptr<Ui_ElementSelectDialog> _ui;
    std::vector<std::string> _selected_ports;
    std::vector<std::string> _selected_nets;
    std::vector<std::string> _selected_components;
};
