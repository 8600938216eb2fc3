#include "canvas/CircuitView.h"

CircuitView::CircuitView(QWidget* parent) : QGraphicsView(parent) {}
