#pragma once

#include <QDockWidget>

class GuiApp;

// The window that writes fuse maps to a programmer, as the application
// creates it; an empty dock until the programmer's controls come.
class JedecFlashWindow : public QDockWidget {
    Q_OBJECT

public:
    JedecFlashWindow(GuiApp* app, QWidget* parent);
};
