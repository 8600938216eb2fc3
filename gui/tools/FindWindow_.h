#pragma once

#include "tools/FindItemType.h"

#include <QDockWidget>
#include <QString>

class GuiApp;

// The find window as the application and the main window use it. Its search
// form comes later; until then it is an empty dock whose menu entries stay
// disabled, and it never asks for a search.
class FindWindow_ : public QDockWidget {
    Q_OBJECT

public:
    FindWindow_(GuiApp* app, QWidget* parent);

    // Each puts the window in the mode of one item kind; the caller then
    // shows and raises it.
    void set_net_mode();
    void set_port_mode();
    void set_component_mode();

signals:
    void find(FindItemType item, const QString& text);
    void find_next(FindItemType item);
};
