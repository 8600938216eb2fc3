#pragma once

#include "document/AnalyzerTraces.h"

#include <QGraphicsItem>

#include <string>

class CoreModel;
class SignalAnalyzer;

// One row of the signal analyzer's scene: a time ruler or a trace, 30 pixels
// high and as wide as the view. Every row turns the wheel into scrolling
// (with Ctrl, zooming about the time under the mouse), offers a menu that
// moves a cursor to the clicked time, and moves cursor T there on a middle
// click. Rows take the window, the view's width and the name column's width
// from the analyzer each time they need them.
class SignalAnalyzerRow : public QGraphicsItem {
public:
    SignalAnalyzerRow(SignalAnalyzer* analyzer, CoreModel* model);

    QRectF boundingRect() const override;

    // The name the row shows; empty for a ruler.
    virtual std::string display_name() const = 0;
    // The trace the row shows; null for a ruler.
    virtual const AnalyzerTraces::Trace* trace() const { return nullptr; }
    virtual bool is_selected() const { return false; }
    virtual void deselect() {}

    // The cursor ('1', '2' or 'T') to the time at x, in row coordinates.
    void move_cursor_here(char cursor, double x);
    // Called before the view's width changes the row's bounding rectangle.
    void geometry_will_change() { prepareGeometryChange(); }

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

    SignalAnalyzer* _analyzer;
    CoreModel* _model;
};
