/*
 * Keeps a gutter widget in the left viewport margin in step with the text beside it. A change of
 * the block count alters the margin, a resize places the gutter inside it, and an update request
 * scrolls or repaints it. The gutter's painting is done here, in line_number_area_paint_event,
 * because the block geometry it needs belongs to the editor. A cursor move rebuilds the band of
 * the current line, and an event filter swallows two characters before they reach the text.
 */
#include "tools/PalAsmEditor.h"

#include "tools/LineNumberArea.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

PalAsmEditor::PalAsmEditor(QWidget* parent) : QPlainTextEdit(parent), _line_number_area(new LineNumberArea(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &PalAsmEditor::update_line_number_area_width);
    connect(this, &QPlainTextEdit::updateRequest, this, &PalAsmEditor::update_line_number_area);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &PalAsmEditor::highlight_current_line);
    // The editor filters its own events, so eventFilter sees a key press before the normal key
    // handling does.
    installEventFilter(this);
    // The signals connected above report changes only, so the margin and the band of the initial
    // text are set by hand.
    update_line_number_area_width(0);
    highlight_current_line();
}

int PalAsmEditor::line_number_area_width() const
{
    // Room for the largest number shown, the last line's: with the count's
    // own digits, 8 lines would squeeze "10" into the room of one digit.
    int largest = std::max(1, blockCount()) - 1 + first_line_number;
    // For example, 97 lines end at number 99 and need two digits; 98 lines end at 100 and need
    // three.
    int digits = 1;
    while (largest >= 10) {
        largest /= 10;
        ++digits;
    }
    return 3 + digits * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void PalAsmEditor::update_line_number_area_width(int)
{
    setViewportMargins(line_number_area_width(), 0, 0, 0);
}

void PalAsmEditor::update_line_number_area(const QRect& rect, int dy)
{
    // A non-zero dy means the text was scrolled: the gutter's pixels move by the same amount.
    // Otherwise only the strip beside the changed rectangle is repainted.
    if (dy != 0)
        _line_number_area->scroll(0, dy);
    else
        _line_number_area->update(0, rect.y(), _line_number_area->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        update_line_number_area_width(0);
}

void PalAsmEditor::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect contents = contentsRect();
    _line_number_area->setGeometry(QRect(contents.left(), contents.top(), line_number_area_width(), contents.height()));
}

void PalAsmEditor::line_number_area_paint_event(QPaintEvent* event)
{
    QPainter painter(_line_number_area);
    painter.fillRect(event->rect(), Qt::lightGray);
    painter.setPen(Qt::black);
    const int line_height = fontMetrics().height();
    // The walk starts at the first visible block and stops below the exposed rectangle, so its
    // cost does not grow with the length of the text.
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, _line_number_area->width(), line_height, Qt::AlignRight,
                             QString::number(block.blockNumber() + first_line_number));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void PalAsmEditor::highlight_current_line()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(QBrush(QColor(Qt::blue).lighter(190), Qt::SolidPattern));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = textCursor();
        // A full-width format applies to the cursor's line; with the selection kept, the band
        // would follow the selected text instead.
        line.cursor.clearSelection();
        selections.append(line);
    }
    setExtraSelections(selections);
}

bool PalAsmEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // The typed text is compared, not the key code, so the test holds for every keyboard
        // layout.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text == QLatin1String("#") || text == QLatin1String("\""))
            return true;
    }
    return QPlainTextEdit::eventFilter(watched, event);
}
