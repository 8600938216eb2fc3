/*
 * Draws a ten-unit plus sign whose lines cross at (5, 5).
 */
#include "canvas/Corner.h"

#include <QPainter>

void Corner::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->drawLine(QPointF(0, 5), QPointF(10, 5));
    painter->drawLine(QPointF(5, 0), QPointF(5, 10));
}
