#pragma once

#include <QGraphicsView>

// The view of the editing scene in the main window. The scene draws its own
// rubber band, so the view has no drag mode of its own. Searching, panning
// and the per-circuit view memory come with the canvas navigation.
class CircuitView : public QGraphicsView {
    Q_OBJECT

public:
    explicit CircuitView(QWidget* parent);
};
