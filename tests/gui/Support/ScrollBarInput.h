#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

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
