#include "canvas/CircuitScene.h"

#include "app/GuiApp.h"
#include "app/MainWindow.h"

#include <QStatusBar>

CircuitScene::CircuitScene(GuiApp* app, QObject* parent) : QGraphicsScene(parent), _app(app) {}

void CircuitScene::flash_error(const QString& text)
{
    if (text.isEmpty())
        return;
    if (MainWindow* window = _app->get_main_window())
        window->statusBar()->showMessage(text, 5000);
}
