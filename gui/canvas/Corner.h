#pragma once

#include <QGraphicsObject>

// A small plus sign the scene puts at each corner of its fixed extent, so that
// the scene rectangle never shrinks below it.
class Corner : public QGraphicsObject {
    Q_OBJECT

public:
    Corner() : QGraphicsObject(nullptr) {}

    QRectF boundingRect() const override { return QRectF(-1, -1, 11, 11); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
