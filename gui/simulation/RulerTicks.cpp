#include "simulation/RulerTicks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int minors_per_step = 10;

void add_minors(RulerTicks& ticks, double from, std::int64_t a, std::int64_t b)
{
    for (int i = 1; i < minors_per_step; ++i) {
        const double time = from + i * (ticks.step / minors_per_step);
        if (time >= double(a) && time <= double(b))
            ticks.minors.push_back({time, i == minors_per_step / 2});
    }
}

} // namespace

RulerTicks ruler_ticks(std::int64_t a, std::int64_t b)
{
    RulerTicks ticks;
    if (b <= a)
        return ticks;
    const double diff = double(b - a);
    double step = std::pow(10.0, std::floor(std::log10(diff)));
    if (diff / step <= 5)
        step /= 10;
    ticks.step = std::max(step, 1.0);
    const double first = std::ceil(double(a) / ticks.step) * ticks.step;
    const double last = std::ceil(double(b) / ticks.step) * ticks.step;
    const long long count = std::llround((last - first) / ticks.step);
    add_minors(ticks, first - ticks.step, a, b);
    for (long long i = 0; i <= count; ++i) {
        const double time = first + double(i) * ticks.step;
        if (time <= double(b))
            ticks.majors.push_back(time);
        add_minors(ticks, time, a, b);
    }
    return ticks;
}

std::vector<double> place_ruler_labels(const std::vector<RulerLabel>& labels, double name_edge, double row_width)
{
    std::vector<double> lefts;
    lefts.reserve(labels.size());
    double right_end = 0;
    for (const RulerLabel& label : labels) {
        double left = label.x - label.width / 2;
        if (left < name_edge)
            left = name_edge + 2;
        if (left + label.width > row_width)
            left = row_width - label.width - 3;
        if (left > right_end) {
            lefts.push_back(left);
            right_end = left + label.width;
        } else {
            lefts.push_back(-1);
        }
    }
    return lefts;
}
