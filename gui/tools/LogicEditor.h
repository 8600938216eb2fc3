#pragma once

#include <QDockWidget>

class Component;
class GuiApp;
class GuiNode;

// The logic editor of a PLD component as the application calls it. The editor
// window fills these in; until then it is an empty dock.
class LogicEditor : public QDockWidget {
public:
    LogicEditor(GuiApp*, QWidget* parent, Component*, GuiNode*) : QDockWidget(parent) {}
    void set_read_only(bool) {}
};
