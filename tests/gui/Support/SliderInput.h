#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

// Where the parts of a horizontal slider or scroll bar stand, as its style
// draws them, and a drag or a click of its handle and a turn of the wheel
// over it as the window system delivers them.

// The style's description of the slider or scroll bar as it stands.
inline QStyleOptionSlider horizontal_slider_option(const QAbstractSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.upsideDown = slider.invertedAppearance();
    return option;
}

inline QRect scroll_bar_part(const QScrollBar& bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = horizontal_slider_option(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

inline QRect slider_handle(const QSlider& slider)
{
    QStyleOptionSlider option = horizontal_slider_option(slider);
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

inline void send_slider_mouse(QAbstractSlider& slider, QEvent::Type type, QPoint at, Qt::MouseButton button,
                              Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, at, slider.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&slider, &event);
}

// Presses at `grip` and drags `dx` pixels in four steps.
inline void drag_from(QAbstractSlider& slider, QPoint grip, int dx)
{
    send_slider_mouse(slider, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send_slider_mouse(slider, QEvent::MouseMove, grip + QPoint(dx * step / 4, 0), Qt::NoButton, Qt::LeftButton);
    send_slider_mouse(slider, QEvent::MouseButtonRelease, grip + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

// Presses at `at` and lets go there, the mouse still between.
inline void click_without_moving(QAbstractSlider& slider, QPoint at)
{
    send_slider_mouse(slider, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send_slider_mouse(slider, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// One notch of the wheel at `at` (towards the user for `angle` below 0). As
// from the window system, a widget that leaves it unaccepted hands it on to
// its parent; an event sent from the program would stop at the first.
inline void turn_wheel(QWidget& widget, QPoint at, int angle)
{
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(&widget, &wheel);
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

// Presses the thumb in its middle and drags it `dx` pixels.
inline void drag_thumb(QScrollBar& bar, int dx)
{
    drag_from(bar, scroll_bar_part(bar, QStyle::SC_ScrollBarSlider).center(), dx);
}
