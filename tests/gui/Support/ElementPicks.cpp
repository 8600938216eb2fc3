/*
 * Finds tree items by dotted path and builds a step, fit for DialogAnswerer::act, that selects
 * items in a dialog's trees and clicks its Select button.
 */
#include "Support/ElementPicks.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <QtTest>

QTreeWidgetItem* tree_item_at(QTreeWidget& tree, const QString& path)
{
    QTreeWidgetItem* found = nullptr;
    // For "s1.g" the first round searches the top level for s1, the second the children of s1 for
    // g. Of equal names the first is taken.
    for (const QString& name : path.split(QLatin1Char('.'))) {
        const int count = found ? found->childCount() : tree.topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* candidate = found ? found->child(i) : tree.topLevelItem(i);
            if (candidate->text(0) == name)
                next = candidate;
        }
        if (!next)
            qFatal("No item %s in the tree %s", qPrintable(path), qPrintable(tree.objectName()));
        found = next;
    }
    return found;
}

std::function<void(QWidget&)> pick_elements(const QMap<QString, QStringList>& paths_by_tree)
{
    // The map is captured by value because the step runs later, when the dialog comes.
    return [paths_by_tree](QWidget& dialog) {
        // Trees are told apart by their first column's header; one whose header is not in the map
        // gets no selection.
        for (QTreeWidget* tree : dialog.findChildren<QTreeWidget*>())
            for (const QString& path : paths_by_tree.value(tree->headerItem()->text(0)))
                tree_item_at(*tree, path)->setSelected(true);
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Select"))
                button->click();
    };
}
