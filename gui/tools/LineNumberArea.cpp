/*
 * Passes size queries and paint events on to the editor, so the gutter's width follows the
 * editor's current value.
 */
#include "tools/LineNumberArea.h"

#include "tools/PalAsmEditor.h"

LineNumberArea::LineNumberArea(PalAsmEditor* editor) : QWidget(editor), _editor(editor) {}

QSize LineNumberArea::sizeHint() const
{
    return QSize(_editor->line_number_area_width(), 0);
}

void LineNumberArea::paintEvent(QPaintEvent* event)
{
    _editor->line_number_area_paint_event(event);
}
