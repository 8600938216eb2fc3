/*
 * Shows a circuit's ports, nets and components as three trees and returns the picked leaves as
 * dotted names. The constructor has TreeBuilder make all items by recursion through the inner
 * circuits, then hides the trees that the kinds mask does not ask for. "Select" and a double click
 * both end in _collect_and_close(), which turns the selection of each tree into paths before it
 * closes the window. The paths are put together from the texts in column 0, so that column must
 * hold the bare element name.
 */
#include "common/ElementSelectDialog.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include "ui_ElementSelectDialog.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

const char* direction_word(PortDirection direction)
{
    switch (direction) {
    case PortDirection::Input: return "Input";
    case PortDirection::Output: return "Output";
    case PortDirection::Inout: return "Inout";
    }
    // Reached only by a value that is none of the enumerators above.
    return "Input";
}

QTreeWidgetItem* new_item(const std::string& name, const QString& description)
{
    return new QTreeWidgetItem(QStringList{QString::fromStdString(name), description});
}

// Builds the items of the three trees, detached from any view, so that
// adding them costs one insertion per tree.
class TreeBuilder {
public:
    // The mask filters ports only; the net and component trees are built in full whatever it
    // holds.
    explicit TreeBuilder(int kinds) : _kinds(kinds) {}

    // The circuit's own ports come before its components. This row order is also the order of the
    // returned paths, since selected_paths() sorts by rows.
    QList<QTreeWidgetItem*> port_tree(const Circuit& circuit) const
    {
        QList<QTreeWidgetItem*> items;
        for (const Port* port : circuit.get_ports())
            if (_offered(*port))
                items.append(_port_item(*port));
        for (const Component* component : circuit.get_components())
            if (QTreeWidgetItem* item = _port_branch(*component))
                items.append(item);
        return items;
    }

    QList<QTreeWidgetItem*> net_tree(const Circuit& circuit) const
    {
        QList<QTreeWidgetItem*> items = _net_items(circuit);
        for (const Component* component : circuit.get_components())
            if (QTreeWidgetItem* item = _net_branch(*component))
                items.append(item);
        return items;
    }

    // Nothing is left out here, unlike in the other two trees: an inner circuit without components
    // stays as a leaf and can be picked.
    static QList<QTreeWidgetItem*> component_tree(const Circuit& circuit)
    {
        QList<QTreeWidgetItem*> items;
        for (const Component* component : circuit.get_components()) {
            QTreeWidgetItem* item = new_item(component->get_name(),
                                             QStringLiteral("Type: ") + QString::fromStdString(component->get_type()));
            if (const auto* inner = dynamic_cast<const Circuit*>(component))
                item->addChildren(component_tree(*inner));
            items.append(item);
        }
        return items;
    }

private:
    // An Inout port counts as both driven and observed, so either bit offers it. With kinds = 1,
    // Input and Inout ports pass and Output ports do not; with kinds = 4 no port passes and the
    // port tree comes out empty.
    bool _offered(const Port& port) const
    {
        const PortDirection direction = port.get_direction();
        const bool driven = direction == PortDirection::Input || direction == PortDirection::Inout;
        const bool observed = direction == PortDirection::Output || direction == PortDirection::Inout;
        return ((_kinds & ElementSelectDialog::driven_ports) && driven) ||
               ((_kinds & ElementSelectDialog::observed_ports) && observed);
    }

    static QTreeWidgetItem* _port_item(const Port& port)
    {
        return new_item(port.get_name(), QStringLiteral("Port, %1, size=%2")
                                             .arg(QLatin1String(direction_word(port.get_direction())))
                                             .arg(static_cast<unsigned>(port.width())));
    }

    static QList<QTreeWidgetItem*> _net_items(const Circuit& circuit)
    {
        QList<QTreeWidgetItem*> items;
        for (const Net* net : circuit.get_nets())
            items.append(
                new_item(net->get_name(), QStringLiteral("Net, size=%1").arg(static_cast<unsigned>(net->width()))));
        return items;
    }

    static QTreeWidgetItem* _component_item(const Component& component)
    {
        return new_item(component.get_name(),
                        QStringLiteral("Component, type ") + QString::fromStdString(component.get_type()));
    }

    // A component without anything to offer below it is left out, so that
    // every branch of the port and net trees ends in something to pick.
    static QTreeWidgetItem* _kept(QTreeWidgetItem* item)
    {
        if (item->childCount() > 0)
            return item;
        // The item has no parent and is in no view yet, so nothing else would free it.
        delete item;
        return nullptr;
    }

    // Works from the bottom up: each inner component is built and tested first, and a null result
    // is not attached. A chain of circuits with no offered port at its end therefore vanishes
    // level by level.
    QTreeWidgetItem* _port_branch(const Component& component) const
    {
        QTreeWidgetItem* item = _component_item(component);
        for (const Port* port : component.get_ports())
            if (_offered(*port))
                item->addChild(_port_item(*port));
        if (const auto* circuit = dynamic_cast<const Circuit*>(&component))
            for (const Component* inner : circuit->get_components())
                if (QTreeWidgetItem* child = _port_branch(*inner))
                    item->addChild(child);
        return _kept(item);
    }

    // Only a Circuit has nets or inner components, so any other component has no children here and
    // is dropped by _kept().
    QTreeWidgetItem* _net_branch(const Component& component) const
    {
        QTreeWidgetItem* item = _component_item(component);
        if (const auto* circuit = dynamic_cast<const Circuit*>(&component)) {
            item->addChildren(_net_items(*circuit));
            for (const Component* inner : circuit->get_components())
                if (QTreeWidgetItem* child = _net_branch(*inner))
                    item->addChild(child);
        }
        return _kept(item);
    }

    int _kinds;
};

// The selected leaves as dotted paths, depth first; an item with children is
// only a way down, never picked itself. Only the picked leaves are looked at,
// each put in tree order by its rows on the way down, so that the cost
// follows the selection, not the size of the circuit.
std::vector<std::string> selected_paths(const QTreeWidget& tree)
{
    struct Pick {
        // Row numbers from the top level down to the leaf.
        std::vector<int> rows;
        std::string path;
    };
    std::vector<Pick> picks;
    const QAbstractItemModel& model = *tree.model();
    for (const QModelIndex& index : tree.selectionModel()->selectedIndexes()) {
        // A selected row yields an index for each of its columns; keeping column 0 alone counts it
        // once and reads the name, not the description.
        if (index.column() != 0 || model.hasChildren(index))
            continue;
        Pick pick;
        QStringList names;
        // Climbs from the leaf until the parent of a top-level item, which is invalid. Rows are
        // gathered leaf first and reversed afterwards: a leaf in row 2, under row 0, under top row
        // 1, gives 2, 0, 1 and then 1, 0, 2. Names are prepended and need no reversal.
        for (QModelIndex step = index; step.isValid(); step = step.parent()) {
            pick.rows.push_back(step.row());
            names.prepend(step.data().toString());
        }
        std::reverse(pick.rows.begin(), pick.rows.end());
        pick.path = names.join(QLatin1Char('.')).toUtf8().toStdString();
        picks.push_back(std::move(pick));
    }
    // The selection model promises no tree order. Vectors compare element by element, so {0, 3}
    // comes before {1, 0}, and that before {1, 2}.
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.rows < b.rows; });
    std::vector<std::string> paths;
    paths.reserve(picks.size());
    for (Pick& pick : picks)
        paths.push_back(std::move(pick.path));
    return paths;
}

} // namespace

ElementSelectDialog::ElementSelectDialog(const Circuit* circuit, int kinds)
    : QDialog(nullptr), _ui(std::make_unique<Ui_ElementSelectDialog>())
{
    // Creates the trees used below, so it must come first. It also connects the on__ slots by
    // their names: renaming a slot or its widget alone breaks the connection without a compile
    // error.
    _ui->setupUi(this);
    if (circuit) {
        const TreeBuilder builder(kinds);
        _ui->_port_tree_widget->addTopLevelItems(builder.port_tree(*circuit));
        _ui->_net_tree_widget->addTopLevelItems(builder.net_tree(*circuit));
        _ui->_component_tree_widget->addTopLevelItems(TreeBuilder::component_tree(*circuit));
    }
    // Names are what the user picks by: they are shown whole, also those
    // below a component once it is expanded.
    for (QTreeWidget* tree : {_ui->_port_tree_widget, _ui->_net_tree_widget, _ui->_component_tree_widget})
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _ui->_port_tree_widget->setVisible(kinds & (driven_ports | observed_ports));
    _ui->_net_tree_widget->setVisible(kinds & nets);
    _ui->_component_tree_widget->setVisible(kinds & components);
    setWindowTitle(_title_for(kinds));
}

// Defined here because the header only declares Ui_ElementSelectDialog, and unique_ptr needs the
// complete type to delete it.
ElementSelectDialog::~ElementSelectDialog() = default;

QString ElementSelectDialog::_title_for(int kinds)
{
    // Either port bit counts, so kinds 1, 2 and 3 give the same title.
    const bool ports = kinds & (driven_ports | observed_ports);
    QString title = QStringLiteral("Select ");
    if (ports)
        title += QStringLiteral("Port(s) ");
    if (kinds & nets) {
        if (ports)
            title += QStringLiteral(" or ");
        title += QStringLiteral("Net(s) ");
    }
    if (kinds & components) {
        if (kinds & (driven_ports | observed_ports | nets))
            title += QStringLiteral(" or ");
        title += QStringLiteral("Component(s) ");
    }
    return title;
}

// Reads all three trees whichever one was clicked, so a double click in one also returns leaves
// selected in another. The lists are filled before close(), because the caller reads them once the
// modal run ends. close() ends a QDialog as rejected: the lists, not the result code, tell whether
// something was picked.
void ElementSelectDialog::_collect_and_close()
{
    _selected_ports = selected_paths(*_ui->_port_tree_widget);
    _selected_nets = selected_paths(*_ui->_net_tree_widget);
    _selected_components = selected_paths(*_ui->_component_tree_widget);
    close();
}

void ElementSelectDialog::on__close_button_clicked()
{
    _collect_and_close();
}

// The arguments stay unused, as the result comes from the selection and not from the clicked item.
void ElementSelectDialog::on__port_tree_widget_itemDoubleClicked(QTreeWidgetItem*, int)
{
    _collect_and_close();
}

void ElementSelectDialog::on__component_tree_widget_itemDoubleClicked(QTreeWidgetItem*, int)
{
    _collect_and_close();
}

void ElementSelectDialog::on__net_tree_widget_itemDoubleClicked(QTreeWidgetItem*, int)
{
    _collect_and_close();
}
