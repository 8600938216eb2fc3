#pragma once

#include <QGraphicsScene>
#include <QPointF>
#include <QString>

#include <string>

class GuiApp;
class GuiComment;
class GuiElement;
class ParaMap;
class QGraphicsView;

// The main window's editing scene as the window calls it. The canvas fills
// in drawing, zoom and the background; until then a refused command's reason
// only reaches the status bar.
class CircuitScene : public QGraphicsScene {
    Q_OBJECT

public:
    CircuitScene(GuiApp* app, QObject* parent);

    void set_view(QGraphicsView* view) { _view = view; }
    QGraphicsView* get_view() const { return _view; }

    // Tells the user why a command was refused; an empty text only flashes.
    void flash_error(const QString& text = QString());
    void update_background() {}
    // Places a new component of the type in the shown circuit; an empty
    // name is made unique by the scene.
    void add_component(const std::string&, const QPointF&, const std::string&, const ParaMap&) {}

    void zoom_in() {}
    void zoom_out() {}
    void zoom_reset() {}
    void zoom_to_fit() {}

    // The line from a dragged attached comment to its element.
    void set_comment_link(GuiElement*, GuiComment*) {}
    void update_comment_link() {}
    void hide_comment_link() {}

private:
    GuiApp* _app;
    QGraphicsView* _view = nullptr;
};
