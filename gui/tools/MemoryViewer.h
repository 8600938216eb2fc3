#pragma once

#include <QDockWidget>

#include <string>

class Component;
class CoreModel;
class GuiCircuit;
class MemoryViewModel;
class QTableView;
class ShellHost;

// A floating window with the cells of one memory part at the displayed time,
// whose cells the user may type into. A new viewer is made for every request;
// the application closes the viewers of a part deleted from the document,
// and refreshes the model when a run finishes.
//
// The viewer knows its memory by its dotted path from the root and looks it
// up whenever it reads; a rename of the part moves the path along. While no
// memory is under the path (after an undo, say) the table is greyed out.
class MemoryViewer : public QDockWidget {
    Q_OBJECT

public:
    MemoryViewer(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent, Component* component);

    const std::string& component_path() const;
    MemoryViewModel* model() const { return _model; }
    // True: no double click or key opens a cell editor.
    void set_read_only(bool read_only);
    bool is_read_only() const { return _read_only; }

private:
    // A new time or a changed circuit: the title, then every cell.
    void _refresh();
    void _component_renamed(Component* component);
    // Finds the memory again and greys the table out without one.
    void _follow_memory();
    void _update_title();

    CoreModel& _document;
    QTableView* _memory_view;
    MemoryViewModel* _model;
    // The part found under the path last: only compared, to recognise it
    // when it is renamed (the path then no longer leads to it).
    Component* _component = nullptr;
    bool _read_only = false;
};
