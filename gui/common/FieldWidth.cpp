/*
 * Sets a line edit's minimum width from the measured width of sample texts plus what the field and
 * its style add around them. The width holds for the font at the time of the call.
 */
#include "common/FieldWidth.h"

#include "Support/TimeUtils.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

void fit_to_texts(QLineEdit& field, const QStringList& texts)
{
    const QFontMetrics metrics = field.fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // A line edit keeps two pixels beside its text on each side, and room
    // for the cursor.
    const QMargins margins = field.textMargins();
    // With a widest text of 100 pixels and no text margins this asks for 105.
    const QSize contents(widest + 2 * 2 + 1 + margins.left() + margins.right(), metrics.height());
    QStyleOptionFrame frame;
    frame.initFrom(&field);
    frame.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &field);
    // The style adds its own frame to the contents, so the result follows the style in use.
    field.setMinimumWidth(field.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, contents, &field).width());
}

void fit_to_longest_time(QLineEdit& field)
{
    QStringList texts;
    // Both are measured because the unit and the digits differ, and either text may be the wider
    // one.
    for (const int time : {longest_stop_time, 999999999})
        texts << QString::fromStdString(format_time(time, 0));
    fit_to_texts(field, texts);
}
