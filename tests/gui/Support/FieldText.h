#pragma once

#include <QImage>
#include <QLineEdit>
#include <QRect>

#include <cstdlib>

// Whether the field shows its whole text at once: the text's start stays in
// view with the cursor at its end, as after typing, so that the cursor's two
// places lie the text's width apart. The field scrolls as it paints.
inline bool shows_whole_text(QLineEdit& field)
{
    const int kept = field.cursorPosition();
    field.end(false);
    field.repaint();
    const int end = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field.home(false);
    field.repaint();
    const int start = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field.setCursorPosition(kept);
    return std::abs(end - start - field.fontMetrics().horizontalAdvance(field.text())) <= 1;
}

// Where a picture shows dark text within `area`: the first column with a
// dark pixel and the width up to the last; a width of 0 when none is dark.
struct Ink {
    int first = -1;
    int width = 0;
};
inline Ink ink_in(const QImage& picture, const QRect& area)
{
    Ink ink;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(picture.pixel(x, y)) < 128) {
                ink.first = ink.first < 0 ? x : ink.first;
                ink.width = x - ink.first + 1;
                break;
            }
        }
    }
    return ink;
}
