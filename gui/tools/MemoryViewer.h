#pragma once

#include <QDockWidget>

#include <string>

class GuiApp;

// The memory viewer of a memory component as the application calls it. It
// knows its component by path, so that an undo or a rebuild of the canvas,
// which replaces the objects, leaves it pointing at the same memory. The
// viewer's contents come later; until then it is an empty dock.
class MemoryViewer : public QDockWidget {
public:
    MemoryViewer(GuiApp*, QWidget* parent, std::string component_path)
        : QDockWidget(parent), _component_path(std::move(component_path))
    {
    }

    const std::string& component_path() const { return _component_path; }
    void set_read_only(bool read_only) { _read_only = read_only; }
    bool is_read_only() const { return _read_only; }

private:
    std::string _component_path;
    bool _read_only = false;
};
