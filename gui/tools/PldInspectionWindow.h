#pragma once

#include <QDockWidget>

class Component;
class GuiApp;
class GuiNode;

// The inspection window of a PLD component as the application calls it. The
// window fills these in; until then it is an empty dock.
class PldInspectionWindow : public QDockWidget {
public:
    PldInspectionWindow(GuiApp*, QWidget* parent, Component*, GuiNode*) : QDockWidget(parent) {}
};
