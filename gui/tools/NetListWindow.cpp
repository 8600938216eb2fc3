/*
 * Fills a tree with the nets of the shown circuit and lists the ports of the selected net beside
 * it. rebuild() empties both and lets _add_nets() descend through the sub-circuits, storing a path
 * in each net row. Clicks, the two check boxes, a new time and cleared results all end in
 * _list_ports(), which resolves that path afresh and reads the port values at the current time. In
 * the other direction, a clicked net or a current port row is passed on to the canvas by name or
 * path.
 */
#include "tools/NetListWindow.h"

#include "ui_NetListWindow.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "common/ShellHost.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Where a net row keeps its net's path; rows of sub-circuit instances have
// none.
constexpr int net_path_role = Qt::UserRole;

// Any direction other than Input and Output is shown as "Inout".
QString direction_text(PortDirection direction)
{
    switch (direction) {
    case PortDirection::Input:
        return QStringLiteral("Input");
    case PortDirection::Output:
        return QStringLiteral("Output");
    default:
        return QStringLiteral("Inout");
    }
}

// Defined values wider than three bits in hexadecimal, anything else as its
// levels.
QString value_text(const Value& value)
{
    if (value.is_defined() && value.width() > 3)
        return QString::fromStdString(value.to_hex_string());
    return QString::fromLatin1(value.c_str());
}

// The chosen net first, then the nets reached from it by name, so that the
// list reads the same every time.
std::vector<Net*> nets_to_list(Net& chosen, bool connected)
{
    std::vector<Net*> nets{&chosen};
    if (!connected)
        return nets;
    // A set of pointers is ordered by address, which can differ from run to run; the sort by name
    // below removes that.
    std::set<Net*> reached;
    chosen.collect_connected_nets(reached);
    // The chosen net already stands first and would be listed twice if the search came back to it.
    reached.erase(&chosen);
    nets.insert(nets.end(), reached.begin(), reached.end());
    std::sort(nets.begin() + 1, nets.end(), [](const Net* a, const Net* b) { return a->name() < b->name(); });
    return nets;
}

} // namespace

NetListWindow::NetListWindow(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent)
    : QDockWidget(parent)
    , _form(std::make_unique<Ui::NetListWindow>())
    , _host(host)
    , _document(document)
    , _canvas(canvas)
{
    // setupUi() connects the slots named on_<object>_<signal> by those names, so renaming a widget
    // in the form or a slot here cuts the connection without a compile error.
    _form->setupUi(this);
    // A changed circuit needs new rows; the two signals below leave the nets as they are, so
    // listing the ports again is enough.
    connect(&canvas, &GuiCircuit::circuit_changed, this, &NetListWindow::rebuild);
    connect(&document.get_time_keeper(), &TimeKeeper::time_has_changed, this, &NetListWindow::on_time_changed);
    connect(&document, &CoreModel::results_cleared, this, &NetListWindow::_list_ports_of_selection);
}

// Defined here because the unique_ptr can only delete Ui::NetListWindow where that type is
// complete.
NetListWindow::~NetListWindow() = default;

void NetListWindow::rebuild()
{
    QTreeWidget& tree = *_form->_net_tree_widget;
    // The place must be read before clear() deletes the rows. It is -1 when nothing is selected or
    // the selected row lies under an instance.
    const int selected_index = tree.indexOfTopLevelItem(_first_selected_row());
    tree.clear();
    _form->_port_list_widget->clear();
    if (const LaidOutCircuit* shown = _document.get_current_circuit())
        _add_nets(*shown, nullptr, "");
    // With the third row selected (index 2) and only two rows left, nothing is selected again and
    // the port list stays empty.
    if (selected_index < 0 || selected_index >= tree.topLevelItemCount())
        return;
    QTreeWidgetItem* row = tree.topLevelItem(selected_index);
    tree.setCurrentItem(row);
    // Setting the current item does not count as a click, so the ports are listed by hand.
    _list_ports(row);
}

void NetListWindow::_add_nets(const Circuit& circuit, QTreeWidgetItem* parent_row, const std::string& path_prefix)
{
    // Rows are handed over in one batch: a tree of thousands of nets is
    // filled once instead of re-laid out per row.
    QList<QTreeWidgetItem*> rows;
    for (const Net* net : circuit.get_nets()) {
        auto* row = new QTreeWidgetItem(QStringList(QString::fromStdString(net->name())));
        row->setData(0, net_path_role, QString::fromStdString(path_prefix + net->name()));
        rows.append(row);
    }
    for (const Component* component : circuit.get_components()) {
        const auto* sub_circuit = dynamic_cast<const Circuit*>(component);
        if (!sub_circuit)
            continue;
        auto* row = new QTreeWidgetItem(QStringList(QString::fromStdString(component->get_name())));
        // The prefix grows with the depth: net "CLK" in instance "U1" gets the path "U1.CLK", and
        // one level deeper in "U2" it is "U1.U2.CLK".
        _add_nets(*sub_circuit, row, path_prefix + component->get_name() + ".");
        // An instance without nets at any depth gets no row. This one is not yet in a tree, so it
        // has to be deleted here.
        if (row->childCount() == 0)
            delete row;
        else
            rows.append(row);
    }
    if (parent_row)
        parent_row->addChildren(rows);
    else
        _form->_net_tree_widget->addTopLevelItems(rows);
}

void NetListWindow::_list_ports(const QTreeWidgetItem* row)
{
    QTreeWidget& list = *_form->_port_list_widget;
    list.clear();
    const bool drivers_only = _form->drivers_only->isChecked();
    const bool connected = _form->connected_nets->isChecked();
    // An instance row holds no path and a null row gives an invalid one; either way the list is
    // left cleared.
    const QVariant path = row ? row->data(0, net_path_role) : QVariant();
    const LaidOutCircuit* shown = _document.get_current_circuit();
    Net* chosen = path.isValid() && shown ? shown->find_net_by_path(path.toString().toStdString()) : nullptr;
    if (!chosen)
        return;
    const int time = _document.get_time_keeper().get_current_time();
    QList<QTreeWidgetItem*> rows;
    for (Net* net : nets_to_list(*chosen, connected)) {
        // The last column stays blank for the chosen net's own ports and names the net for ports
        // of the others.
        const QString connected_net = connected && net != chosen ? QString::fromStdString(net->name()) : QString();
        for (const Port* port : net->get_ports()) {
            if (drivers_only && !net->is_driven_through(port))
                continue;
            // The first column has to hold the port's path:
            // on__port_list_widget_currentItemChanged() reads it back to find the port on the
            // canvas.
            rows.append(new QTreeWidgetItem(
                QStringList{QString::fromStdString(_document.get_port_path(port)),
                            direction_text(port->get_direction()), value_text(port->get_value(time)),
                            connected_net}));
        }
    }
    list.addTopLevelItems(rows);
}

QTreeWidgetItem* NetListWindow::_first_selected_row() const
{
    const QList<QTreeWidgetItem*> selected = _form->_net_tree_widget->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void NetListWindow::_list_ports_of_selection()
{
    // With nothing selected the present port list is left as it is.
    if (const QTreeWidgetItem* row = _first_selected_row())
        _list_ports(row);
}

void NetListWindow::show_net(const std::string& name)
{
    // Without Qt::MatchRecursive only top-level rows are searched. Nets are added before
    // instances, so a net is found ahead of an instance of the same name.
    const QList<QTreeWidgetItem*> found =
        _form->_net_tree_widget->findItems(QString::fromStdString(name), Qt::MatchExactly, 0);
    if (found.isEmpty())
        return;
    QTreeWidgetItem* row = found.front();
    // Checking a box may already list the ports of the row selected before; the call at the end
    // lists those of the row found.
    _form->connected_nets->setChecked(true);
    _form->drivers_only->setChecked(true);
    _form->_net_tree_widget->setCurrentItem(row);
    show();
    raise();
    _list_ports(row);
}

void NetListWindow::on_time_changed(TimeKeeper*)
{
    _list_ports_of_selection();
}

void NetListWindow::on__close_button_clicked()
{
    close();
}

void NetListWindow::on__net_tree_widget_itemClicked(QTreeWidgetItem* item, int)
{
    _list_ports(item);
    // Only the shown circuit's own nets are on the canvas: a net of the same
    // name inside a sub-circuit is another net.
    if (!item || item->parent() || !item->data(0, net_path_role).isValid())
        return;
    // A top-level net has an empty path prefix, so its name is its whole path.
    const QString name = item->text(0);
    if (_canvas.find_net(name.toStdString()))
        _host.find(FindItemType::net, name);
}

void NetListWindow::on_drivers_only_stateChanged(int)
{
    _list_ports_of_selection();
}

void NetListWindow::on_connected_nets_stateChanged(int)
{
    _list_ports_of_selection();
}

void NetListWindow::on__port_list_widget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // There is no current row once the list has been emptied, as every new listing does.
    if (!current)
        return;
    GuiPort* port = _canvas.find_port(current->text(0).toStdString());
    // A port that is not on the canvas leaves the selection there untouched.
    if (!port)
        return;
    // The old selection goes first, or ports of rows visited earlier would stay selected.
    _canvas.clear_selection();
    port->set_selected(true);
    port->update();
}
