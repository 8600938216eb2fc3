#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

// The tick marks of a horizontal slider as it is painted, for the checks that
// they stand at round times, whatever the range.
namespace slider_ticks {

// The x of each mark: each run of columns with a pixel well darker than the
// background in the lowest third of the picture, below the groove.
QVector<int> painted_marks(const QImage& slider, const QColor& background);

// Why the marks do not stand at `round_times` times one distance apart from
// the first (Qt may add one mark at the slider's end); empty when they do.
QString misplaced(const QVector<int>& marks, int round_times);

} // namespace slider_ticks
