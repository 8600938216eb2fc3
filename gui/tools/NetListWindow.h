#pragma once

#include <QDockWidget>

class GuiApp;

// The list of the shown circuit's nets as the application and the main window
// use it; an empty dock until the list comes, and its toggle stays disabled.
class NetListWindow : public QDockWidget {
    Q_OBJECT

public:
    NetListWindow(GuiApp* app, QWidget* parent);

    // Reads the shown circuit's nets again.
    void rebuild();
};
