#pragma once

#include <QGraphicsView>
#include <QPoint>

// The view of the editing scene in the main window. The scene draws its own
// rubber band, so the view has no drag mode of its own. The middle button
// pressed on empty canvas pans the view; the scene gets every mouse event as
// well.
class CircuitView : public QGraphicsView {
    Q_OBJECT

public:
    explicit CircuitView(QWidget* parent);

    bool is_panning() const { return _panning; }

protected:
    // Keeps the scroll position: Qt's view centres itself anew when it shows,
    // on the centre it had at its size while hidden, and a view set up
    // before the window came up (the files named at start-up) would shift.
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _over_item(const QPoint& view_point) const;

    bool _panning = false;
    QPoint _last_pos;
};
