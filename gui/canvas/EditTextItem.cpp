/*
 * A text editor on the canvas that reports its end at most once: the text on Enter, an abort on
 * Escape or loss of focus. The three paths share one flag.
 */
#include "canvas/EditTextItem.h"

#include "canvas/KeyboardModifiers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>

EditTextItem::EditTextItem(const QString& text, QPointF position) : QGraphicsTextItem(text, nullptr)
{
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setPos(position);
    setDefaultTextColor(QColor(QStringLiteral("red")));
    setZValue(30);
}

void EditTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The white box goes first, so that the text lies on top of it.
    painter->setBrush(Qt::white);
    painter->drawRect(boundingRect());
    QGraphicsTextItem::paint(painter, option, widget);
}

void EditTextItem::keyPressEvent(QKeyEvent* event)
{
    const QString text = toPlainText();
    const bool confirm_key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter passes on to the base class, which breaks the line.
    if (confirm_key && !(current_keyboard_modifiers() & Qt::ShiftModifier)) {
        if (!_reported) {
            // Set before the signal, since a handler may take the focus away and so enter
            // focusOutEvent.
            _reported = true;
            emit text_entered(text, this);
        }
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (!_reported) {
            _reported = true;
            emit edit_aborted(this);
        }
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void EditTextItem::focusOutEvent(QFocusEvent* event)
{
    if (!_reported) {
        _reported = true;
        emit edit_aborted(this);
    }
    QGraphicsTextItem::focusOutEvent(event);
}
