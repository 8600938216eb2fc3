#pragma once

#include <Qt>

#include <vector>

class QDockWidget;
class QMainWindow;
class QWidget;

// How the docked tool windows of the main window share its room with the
// canvas. A dock's contents scroll inside it when the window is too small
// for them all, so a small window squeezes the docks instead of drawing
// them over one another or past its edge; where there is room again, a
// squeezed dock gets back what its contents need.
class DockRoom {
public:
    // `canvas` is the widget in the window's centre that the docks leave
    // room for.
    DockRoom(QMainWindow& window, QWidget& canvas);

    // Puts the dock's contents into a scroll area of their own, so that the
    // dock can be smaller than they are.
    static void make_squeezable(QDockWidget& dock);

    // The first layout, without a stored one: the docks beside the canvas
    // share half of the window's width in proportion to the widths they ask
    // for, those above and below it half of its height; a dock gets less
    // than its contents need only where the canvas would otherwise get less
    // than its minimum.
    void share_default();
    // Every docked window smaller than its contents need, across the
    // canvas's side, grows back as far as the canvas keeps its minimum.
    void give_back_squeezed();

private:
    // A docked window's breadth across the canvas's side: what it has, what
    // its contents need to show without scrolling, and what they ask for.
    struct Dock {
        QDockWidget* widget;
        Qt::DockWidgetArea area;
        int size;
        int needed;
        int wanted;
    };
    std::vector<Dock> _docks(Qt::Orientation across) const;
    static Dock _measure(QDockWidget* widget, Qt::DockWidgetArea area, Qt::Orientation across);
    int _canvas_spare(Qt::Orientation across) const;
    void _share_default(Qt::Orientation across);

    QMainWindow& _window;
    QWidget& _canvas;
};
