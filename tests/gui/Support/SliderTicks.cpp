/*
 * Reads the tick marks out of a painted slider and judges their spacing. painted_marks() turns the
 * picture into x positions, and misplaced() compares these with the number of times expected.
 */
#include "Support/SliderTicks.h"

#include <QStringList>

#include <cstdlib>

namespace slider_ticks {

QVector<int> painted_marks(const QImage& slider, const QColor& background)
{
    const int light = qGray(background.rgb());
    QVector<int> marks;
    bool in_mark = false;
    for (int x = 0; x < slider.width(); ++x) {
        bool dark = false;
        // For a picture 30 pixels high this looks at rows 20 to 29.
        for (int y = slider.height() * 2 / 3; y < slider.height(); ++y)
            dark = dark || qGray(slider.pixel(x, y)) < light - 30;
        if (dark && !in_mark)
            marks << x;
        in_mark = dark;
    }
    return marks;
}

QString misplaced(const QVector<int>& marks, int round_times)
{
    QStringList places;
    for (const int x : marks)
        places << QString::number(x);
    const QString seen = QStringLiteral("%1 tick marks for %2 round times, at %3")
                             .arg(marks.size())
                             .arg(round_times)
                             .arg(places.join(QLatin1Char(' ')));
    if (marks.size() != round_times && marks.size() != round_times + 1)
        return seen;
    // Marks at 10, 60 and 111 pass: the gaps of 50 and 51 differ by one pixel of rounding. An
    // extra end mark is not measured.
    for (int i = 2; i < round_times; ++i)
        if (std::abs(marks[i] - marks[i - 1] - (marks[1] - marks[0])) > 1)
            return seen;
    return {};
}

} // namespace slider_ticks
