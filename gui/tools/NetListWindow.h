#pragma once

#include <QDockWidget>

#include <memory>
#include <string>

class Circuit;
class CoreModel;
class GuiCircuit;
class QTreeWidgetItem;
class ShellHost;
class TimeKeeper;

namespace Ui {
class NetListWindow;
}

// The "Nets" dock: the nets of the shown circuit as a tree (the nets of each
// sub-circuit instance under that instance) and, for the chosen net, every
// port on it with its direction and its value at the displayed time. "Show
// Drivers Only" keeps the ports through which the simulation takes a drive
// onto the net (Net::is_driven_through), a part's inout among them; "Show
// Connected Nets" adds every net reached through Inout ports. Clicking a net of the shown
// circuit finds it on the canvas; making a port row current selects that
// port there.
//
// A net row keeps the net's dotted path from the shown circuit, and the net
// is looked up whenever its ports are listed: the rows outlive an undo, a
// rebuild or the re-creation of a sub-circuit's instances, the nets do not.
class NetListWindow : public QDockWidget {
    Q_OBJECT

public:
    NetListWindow(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent);
    ~NetListWindow() override;

    // Reads the shown circuit's nets again; a selected top-level row is
    // selected again by its place in the tree.
    void rebuild();
    // Shows the ports of the top-level net of exactly that name with both
    // boxes checked; nothing at all for a name the tree does not have.
    void show_net(const std::string& name);
    // Connected by hand: as a slot, the form's connection by name would look
    // for a child called "time" and warn about it.
    void on_time_changed(TimeKeeper* keeper);

private slots:
    void on__close_button_clicked();
    void on__net_tree_widget_itemClicked(QTreeWidgetItem* item, int column);
    void on_drivers_only_stateChanged(int state);
    void on_connected_nets_stateChanged(int state);
    void on__port_list_widget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

private:
    void _add_nets(const Circuit& circuit, QTreeWidgetItem* parent_row, const std::string& path_prefix);
    void _list_ports(const QTreeWidgetItem* row);
    void _list_ports_of_selection();
    QTreeWidgetItem* _first_selected_row() const;

    std::unique_ptr<Ui::NetListWindow> _form;
    ShellHost& _host;
    CoreModel& _document;
    GuiCircuit& _canvas;
};
