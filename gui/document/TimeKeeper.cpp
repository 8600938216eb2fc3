#include "document/TimeKeeper.h"

void TimeKeeper::set_start_time(Time time)
{
    _change(_start_time, time);
}

void TimeKeeper::set_end_time(Time time)
{
    _change(_end_time, time);
}

void TimeKeeper::set_view_start(Time time)
{
    _change(_view_start, time);
}

void TimeKeeper::set_view_end(Time time)
{
    _change(_view_end, time);
}

void TimeKeeper::set_current_time(Time time)
{
    _current_time = time;
    emit time_has_changed(this);
}

void TimeKeeper::_change(Time& stored, Time time)
{
    if (stored == time)
        return;
    stored = time;
    emit time_has_changed(this);
}
