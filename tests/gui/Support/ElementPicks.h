#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The item at a dotted path of a tree (each name matched against column 0,
// from the top level down); fails the program when there is none.
QTreeWidgetItem* tree_item_at(QTreeWidget& tree, const QString& path);

// An answer for DialogAnswerer::act to the element selection dialog: the
// items at these dotted paths are selected in the tree with that header
// ("Ports", "Nets" or "Components"), then "Select" is pressed. With no
// paths, nothing is selected before it.
std::function<void(QWidget&)> pick_elements(const QMap<QString, QStringList>& paths_by_tree);
