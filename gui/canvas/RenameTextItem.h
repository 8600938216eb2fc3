#pragma once

#include <QGraphicsTextItem>

// The editable name shown on the canvas during an in-place rename. It lets
// through only keys a name may hold and ends with exactly one of its two
// signals: `text_entered` on Return or Enter, `rename_aborted` on Escape or
// when it loses the focus. Its owner connects both, and on either one takes
// the item off the scene and deletes it later. Pasted text passes the key
// filter: in the entered text every blank or line break beyond ASCII is a
// plain blank, which the owner's name checks refuse as a typed one.
class RenameTextItem : public QGraphicsTextItem {
    Q_OBJECT

public:
    RenameTextItem(const QString& text, QPointF scene_position);

    static bool accepts_key(int key);

signals:
    void text_entered(const QString& text, RenameTextItem* item);
    void rename_aborted(RenameTextItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void _finish_with_text();
    void _finish_with_abort();

    bool _finished = false;
};
