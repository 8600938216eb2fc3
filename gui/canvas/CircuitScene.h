#pragma once

#include <QBrush>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "canvas/ElementCreator.h"
#include "canvas/TopmostItemFinder.h"

#include <string>

class ConnectionTarget;
class GuiCircuit;
class GuiComment;
class GuiElement;
class GuiNetStub;
class GuiNode;
class GuiPort;
class ParaMap;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsView;
class QMimeData;
class QUrl;
class QStatusBar;
class ShellHost;

// The main window's canvas scene. The items belong to the canvas model; the
// scene supplies what lies between them and the view: zoom in fixed steps,
// the background (normal, read-only, the flash of a refused command), clicks
// and the menu on empty canvas, rubber-band selection, the port-connection
// drag with its line and target, the link line of a dragged attached comment
// and a fixed least extent.
class CircuitScene : public QGraphicsScene {
public:
    // How long a refused command tints the background, unless the setting
    // `flash_setting_key` says otherwise (tests set it to 0).
    static constexpr int default_flash_ms = 50;
    static inline const QString flash_setting_key = QStringLiteral("canvas/flash_ms");
    // A left click on empty canvas clears the selection when the mouse was
    // released nearer than this to where it was pressed.
    static constexpr double click_tolerance = 4.0;

    // Refusals and the zoom go to the status bar. The canvas model puts its
    // items on the scene it is given (GuiCircuit::set_scene).
    CircuitScene(ShellHost& host, GuiCircuit& canvas, QStatusBar* status_bar, QObject* parent);
    ~CircuitScene() override;

    void set_view(QGraphicsView* view) { _view = view; }
    QGraphicsView* get_view() const { return _view; }

    void zoom_in() { _zoom_step(+1); }
    void zoom_out() { _zoom_step(-1); }
    void zoom_reset();
    void zoom_to_fit();

    // Shows the reason for a refused command in the status bar (an empty
    // text only flashes) and tints the background for a moment.
    void flash_error(const QString& text = QString());
    // The text in the status bar, as a note rather than a refusal.
    void show_message(const QString& text);
    // Light blue while the shown circuit is read-only, else white.
    void update_background();
    QBrush background_brush() const { return _background; }

    bool is_connecting() const { return _connecting; }
    // A drag from the source's point toward another port or a net segment.
    void begin_connection(QPointF start, QGraphicsObject* source);
    void end_connection();

    void set_comment_link(GuiElement* element, GuiComment* comment);
    void update_comment_link();
    void hide_comment_link();

    // The scene point under the mouse cursor.
    QPointF cursor_scene_point() const;
    // A new note at the point, as the undoable edit "Add circuit comment";
    // none when the edit was refused or failed (the user has been told).
    GuiComment* add_note_at(QPointF point);
    void add_note_at_cursor();
    // Imports the circuit file as a sub-circuit, as the edit "Add to circuit",
    // once the shown circuit has a file to be relative to.
    void add_file_to_circuit(const QString& path, QPointF point);
    // The circuit file as a sub-circuit whose type is its path relative to
    // the folder of `circuit_file`, the shown circuit's file. A file that
    // cannot be read is told in the "Element creation error" box and adds
    // nothing. The caller opens the edit.
    GuiNode* add_circuit_file(const QString& path, const QString& circuit_file, QPointF point);

    // Places a new component of the type in the shown circuit; an empty
    // name is made unique by the scene. None when the user cancelled.
    GuiNode* add_component(const std::string& type, const QPointF& point, const std::string& name,
                           const ParaMap& params)
    {
        return _creator.add_component(type, point, name, params);
    }
    GuiNode* add_component_from_record(const CopiedNode& record, const std::string& name)
    {
        return _creator.add_component_from_record(record, name);
    }
    GuiPort* add_port(const std::string& kind, QPointF point, int width) { return _creator.add_port(kind, point, width); }
    GuiNetStub* add_net_stub(QPointF point) { return _creator.add_net_stub(point); }
    GuiPort* add_port_or_stub(const std::string& kind, QPointF point, int width)
    {
        return _creator.add_port_or_stub(kind, point, width);
    }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // The window system asks for a context menu after the right press that
    // opened the background menu; by then an entry of that menu may have put
    // a note or a part under the pointer, which must not open its own menu.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

    // Connects the drag's source to the port or wire under the mouse as the
    // one edit "Connect port"; a release on the source itself does nothing.
    virtual void _connect();

private:
    void _zoom_step(int direction);
    void _show_background(const QBrush& brush);
    void _show_background_menu(const QPoint& screen_point);
    void _forget_connection_target();
    void _follow_connection(QPointF point);
    void _place_connection_line(QPointF point);
    void _select_in_rubber_band(QPointF point);
    void _drop_files(const QList<QUrl>& urls, QPointF point);
    void _drop_palette_item(const QMimeData* data, QPointF point);

    ShellHost& _host;
    QStatusBar* _status_bar;
    QGraphicsView* _view = nullptr;
    GuiCircuit* _gui_circuit;
    QPointF _press_pos;
    bool _rubber_band_active = false;
    bool _connecting = false;
    QPointF _connection_start;
    QPointer<QGraphicsObject> _connection_source;
    // The target is the canvas model's item, which an undo, a delete or a
    // rebuild may take away at any time: the guard notices its deletion, and
    // an item no longer on this scene is let go untouched.
    QPointer<QGraphicsObject> _target_guard;
    ConnectionTarget* _connection_target = nullptr;
    TopmostItemFinder _connection_finder{this};
    QGraphicsLineItem* _connection_line = nullptr;
    QGraphicsLineItem* _connection_shadow = nullptr;
    QGraphicsLineItem* _comment_link_line = nullptr;
    QPointer<GuiElement> _comment_link_element;
    QPointer<GuiElement> _comment_link_comment;
    QGraphicsRectItem* _rubber_band;
    QBrush _background;
    Qt::MouseButton _pressed_button = Qt::NoButton;
    bool _background_menu_shown = false;
    ElementCreator _creator;
};
