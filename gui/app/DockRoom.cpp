#include "app/DockRoom.h"

#include <QDockWidget>
#include <QFrame>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>

#include <algorithm>
#include <map>

namespace {

int extent(const QSize& size, Qt::Orientation across)
{
    return across == Qt::Horizontal ? size.width() : size.height();
}

// Docks beside the canvas share its width, those above and below its height.
Qt::Orientation across_of(Qt::DockWidgetArea area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
}

int minimum_extent(const QWidget& widget, Qt::Orientation across)
{
    return extent(widget.minimumSizeHint().expandedTo(widget.minimumSize()), across);
}

} // namespace

DockRoom::DockRoom(QMainWindow& window, QWidget& canvas) : _window(window), _canvas(canvas) {}

void DockRoom::make_squeezable(QDockWidget& dock)
{
    QWidget* contents = dock.widget();
    if (!contents || qobject_cast<QScrollArea*>(contents))
        return;
    auto* scroll = new QScrollArea(&dock);
    scroll->setObjectName(dock.objectName() + QStringLiteral("_room"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);
    dock.setWidget(scroll);
}

std::vector<DockRoom::Dock> DockRoom::_docks(Qt::Orientation across) const
{
    std::vector<Dock> docks;
    for (QDockWidget* widget : _window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = _window.dockWidgetArea(widget);
        if (!widget->isFloating() && area != Qt::NoDockWidgetArea && across_of(area) == across)
            docks.push_back(_measure(widget, area, across));
    }
    return docks;
}

DockRoom::Dock DockRoom::_measure(QDockWidget* widget, Qt::DockWidgetArea area, Qt::Orientation across)
{
    const int size = extent(widget->size(), across);
    Dock dock{widget, area, size, size, size};
    // What the dock adds around its contents, its frame and title, stays;
    // the contents ask for their own minimum and preferred size. Measured
    // by hints, which a hidden dock has as well.
    if (const auto* scroll = qobject_cast<const QScrollArea*>(widget->widget()); scroll && scroll->widget()) {
        const int around = extent(widget->minimumSizeHint(), across) - extent(scroll->minimumSizeHint(), across);
        dock.needed = around + minimum_extent(*scroll->widget(), across);
        dock.wanted = std::max(dock.needed, around + extent(scroll->widget()->sizeHint(), across));
    }
    return dock;
}

int DockRoom::_canvas_spare(Qt::Orientation across) const
{
    const QWidget* centre = _window.centralWidget();
    const int spare = extent(_canvas.size(), across) - minimum_extent(_canvas, across);
    return centre ? std::min(spare, extent(centre->size(), across) - minimum_extent(*centre, across)) : spare;
}

void DockRoom::share_default()
{
    _share_default(Qt::Horizontal);
    _share_default(Qt::Vertical);
}

void DockRoom::_share_default(Qt::Orientation across)
{
    // Docks stacked in one area share its breadth: the area counts once,
    // asking for what its most demanding dock asks for. Hidden ones count
    // too, so that a dock shown later finds its share waiting.
    struct Area {
        int shown = 0;
        int needed = 0;
        int wanted = 0;
    };
    std::map<Qt::DockWidgetArea, Area> areas;
    const std::vector<Dock> docks = _docks(across);
    for (const Dock& dock : docks) {
        Area& area = areas[dock.area];
        area.shown = std::max(area.shown, dock.widget->isVisible() ? dock.size : 0);
        area.needed = std::max(area.needed, dock.needed);
        area.wanted = std::max(area.wanted, dock.wanted);
    }
    int shown = 0;
    int needed = 0;
    int wanted = 0;
    for (const auto& [place, area] : areas) {
        shown += area.shown;
        needed += area.needed;
        wanted += area.wanted;
    }
    const int canvas = extent(_canvas.size(), across);
    const int canvas_minimum = canvas - _canvas_spare(across);
    const int total = canvas + shown;
    int room = total - std::max(canvas_minimum, (extent(_window.size(), across) + 1) / 2);
    if (needed > room)
        room = total - canvas_minimum;
    QList<QDockWidget*> widgets;
    QList<int> sizes;
    for (const Dock& dock : docks) {
        const Area& area = areas.at(dock.area);
        int size = area.wanted;
        if (needed > room)
            size = area.needed * std::max(0, room) / std::max(1, needed);
        else if (wanted > room)
            size = area.needed + (room - needed) * (area.wanted - area.needed) / std::max(1, wanted - needed);
        widgets << dock.widget;
        sizes << std::max(1, size);
    }
    if (widgets.isEmpty())
        return;
    _window.resizeDocks(widgets, sizes, across);
    _window.layout()->activate();
}

void DockRoom::give_back_squeezed()
{
    for (Qt::Orientation across : {Qt::Horizontal, Qt::Vertical}) {
        // One at a time, measured anew: a dock that grows takes from the
        // canvas what the next one could have had, and docks stacked in one
        // area grow together.
        for (const Dock& listed : _docks(across)) {
            const Dock dock = _measure(listed.widget, listed.area, across);
            const int grow = std::min(dock.needed - dock.size, _canvas_spare(across));
            if (!dock.widget->isVisible() || grow <= 0)
                continue;
            _window.resizeDocks({dock.widget}, {dock.size + grow}, across);
            _window.layout()->activate();
        }
    }
}
