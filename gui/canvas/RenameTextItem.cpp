/*
 * An editable text item that filters key presses and reports its end through one of two signals.
 * Return, Enter, Escape and a lost focus all lead to a _finish function, and the `_finished` flag
 * they share lets only the first of them emit. Other keys reach the base class only if they pass
 * the filter.
 */
#include "canvas/RenameTextItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

RenameTextItem::RenameTextItem(const QString& text, QPointF scene_position) : QGraphicsTextItem(text)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    setPos(scene_position);
    setDefaultTextColor(QColor("red"));
    setZValue(30);
}

// Digits are missing here because they depend on the text so far; keyPressEvent decides on them.
bool RenameTextItem::accepts_key(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Slash:
    case Qt::Key_Equal:
    case Qt::Key_Less:
    case Qt::Key_Greater:
    case Qt::Key_Underscore:
        return true;
    default:
        return key >= Qt::Key_A && key <= Qt::Key_Z;
    }
}

void RenameTextItem::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Not handed to the base class, which would put a line break into the name.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        _finish_with_text();
        return;
    }
    if (key == Qt::Key_Escape) {
        _finish_with_abort();
        return;
    }
    // A name never starts with a digit.
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (accepts_key(key) || (digit && !document()->isEmpty()))
        QGraphicsTextItem::keyPressEvent(event);
}

void RenameTextItem::focusOutEvent(QFocusEvent* event)
{
    _finish_with_abort();
    QGraphicsTextItem::focusOutEvent(event);
}

// The owner's handler takes the item off the scene, which moves the focus
// away: without the flag that would send a second, contradicting signal.
void RenameTextItem::_finish_with_text()
{
    if (_finished)
        return;
    _finished = true;
    QString text = toPlainText();
    // An em space (8195) becomes a blank, while a tab (9) stays as it is.
    for (QChar& c : text)
        if (c.isSpace() && c.unicode() > 127)
            c = QLatin1Char(' ');
    // Comes last, as the handler may take the item off the scene.
    emit text_entered(text, this);
}

void RenameTextItem::_finish_with_abort()
{
    if (_finished)
        return;
    _finished = true;
    emit rename_aborted(this);
}

void RenameTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The white box must be painted before the text, or it would cover it.
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRect(boundingRect());
    QGraphicsTextItem::paint(painter, option, widget);
}
