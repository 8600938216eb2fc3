#pragma once

#include <QDockWidget>

class GuiApp;

// The component palette as the application and the main window use it; an
// empty dock until the palette's contents come, and its toggle stays
// disabled.
class ComponentBrowser : public QDockWidget {
    Q_OBJECT

public:
    ComponentBrowser(GuiApp* app, QWidget* parent);
};
