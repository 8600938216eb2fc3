#pragma once

#include <QDockWidget>
#include <QString>

#include <functional>
#include <map>

class CoreModel;
class GuiCircuit;
class QListWidget;

// The palette of the circuit editor: categories on the left, the elements of
// the chosen one as icons on the right. An element is dragged onto the canvas
// as the list's own item data, and the canvas makes what the item's text
// names; the palette knows nothing of how. The catalogue is fixed, except for
// the sub-circuit types that the shown circuit declares, which follow its
// changes.
class ComponentBrowser : public QDockWidget {
    Q_OBJECT

public:
    ComponentBrowser(CoreModel& document, GuiCircuit& canvas, QWidget* parent);

    // The selected category's name; empty with none selected.
    QString current_category() const;

private slots:
    void on__categories_list_itemSelectionChanged();

private:
    using Fill = std::function<void()>;

    void _build_widgets();
    void _add_category(const QString& name, Fill fill);
    void _fill_component_list(const QString& category);
    void _refresh();
    void _add_item(const QString& icon_name, const QString& text, const QString& tool_tip);
    // An item whose icon is named after it and whose tool tip is its text.
    void _add_named_item(const QString& text);
    void _fill_local_circuit_types();

    QListWidget* _categories_list = nullptr;
    QListWidget* _component_list = nullptr;
    std::map<QString, Fill> _categories;
    CoreModel& _document;
};
