#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

// Where the parts of a horizontal scroll bar stand, as its style draws
// them, and a drag of its thumb as the window system delivers one.

inline QRect scroll_bar_part(const QScrollBar& bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// The thumb's length as a share of the groove's.
inline double thumb_share(const QScrollBar& bar)
{
    return double(scroll_bar_part(bar, QStyle::SC_ScrollBarSlider).width()) /
           scroll_bar_part(bar, QStyle::SC_ScrollBarGroove).width();
}

// Where a picture of the bar shows the thumb, across the groove's middle:
// the columns the style draws lighter than the groove at its ends (the
// thumb leaves at least one end bare). Empty when none is drawn.
inline QRect painted_thumb(QScrollBar& bar)
{
    const QImage picture = bar.grab().toImage();
    const QRect groove = scroll_bar_part(bar, QStyle::SC_ScrollBarGroove);
    const int y = groove.center().y();
    const int bare = std::min(qGray(picture.pixel(groove.left() + 2, y)), qGray(picture.pixel(groove.right() - 2, y)));
    int first = -1;
    int last = -1;
    for (int x = groove.left(); x <= groove.right(); ++x) {
        if (qGray(picture.pixel(x, y)) > bare + 8) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? QRect() : QRect(first, groove.top(), last - first + 1, groove.height());
}

// Presses the thumb in its middle and drags it `dx` pixels in four steps.
inline void drag_thumb(QScrollBar& bar, int dx)
{
    const QPoint grip = scroll_bar_part(bar, QStyle::SC_ScrollBarSlider).center();
    const auto send = [&bar](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, bar.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, grip + QPoint(dx * step / 4, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}
