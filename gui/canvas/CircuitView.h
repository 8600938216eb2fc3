#pragma once

#include <QGraphicsView>

// The view of the editing scene in the main window. Searching, panning and
// the per-circuit view memory come with the canvas navigation.
class CircuitView : public QGraphicsView {
    Q_OBJECT

public:
    explicit CircuitView(QWidget* parent);
};
