#pragma once

#include <QGraphicsTextItem>
#include <QPointF>
#include <QString>

// The text field a comment box opens over its text for in-place editing. It
// only reports the outcome, and at most once: Return confirms, Escape or the
// loss of focus abandons. The owner disconnects it and deletes it later; the
// focus loss that comes with taking it off the scene then reports nothing.
class EditTextItem : public QGraphicsTextItem {
    Q_OBJECT

public:
    EditTextItem(const QString& text, QPointF position);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void text_entered(const QString& text, EditTextItem* item);
    void edit_aborted(EditTextItem* item);

protected:
    // Shift+Return is a line break; Return or Enter alone confirms.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool _reported = false;
};
