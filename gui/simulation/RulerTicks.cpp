#include "simulation/RulerTicks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

namespace {

// The labels of every `stride`-th tick from the tick `origin` on, or none
// when two of them that stand where they belong come closer than the gap.
std::optional<std::vector<double>> labels_every(const std::vector<RulerLabel>& labels, long long origin,
                                                long long stride, double name_edge, double row_width, double gap)
{
    std::vector<double> lefts(labels.size(), -1);
    double right_end = -std::numeric_limits<double>::infinity();
    // The last label placed, when it was pushed from its place at the start:
    // it gives way to the one after it.
    std::optional<std::size_t> pushed_before;
    double right_end_before_it = right_end;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const RulerLabel& label = labels[i];
        if ((label.tick - origin) % stride != 0)
            continue;
        double left = label.x - label.width / 2;
        bool pushed = false;
        if (left < name_edge) {
            left = name_edge + 2;
            pushed = true;
        }
        if (left + label.width > row_width) {
            left = row_width - label.width - 3;
            pushed = true;
        }
        if (left < name_edge)
            continue;
        if (left < right_end + gap && pushed_before && left >= right_end_before_it + gap) {
            lefts[*pushed_before] = -1;
            right_end = right_end_before_it;
        }
        if (left < right_end + gap) {
            if (pushed)
                continue;
            return std::nullopt;
        }
        pushed_before = pushed ? std::optional<std::size_t>(i) : std::nullopt;
        right_end_before_it = right_end;
        lefts[i] = left;
        right_end = left + label.width;
    }
    return lefts;
}

} // namespace

std::vector<double> place_ruler_labels(const std::vector<RulerLabel>& labels, double name_edge, double row_width,
                                       double gap)
{
    // Strides of 1, 2, 5, 10, 20, 50 ... ticks, counted from time 0, while
    // the ruler is longer than the stride and so holds a tick to label.
    // After that the first tick alone, which has its place or is left out.
    const long long span = labels.empty() ? 0 : labels.back().tick - labels.front().tick;
    for (long long decade = 1; decade <= span; decade *= 10) {
        for (const long long stride : {decade, 2 * decade, 5 * decade}) {
            if (stride > span)
                break;
            if (std::optional<std::vector<double>> lefts = labels_every(labels, 0, stride, name_edge, row_width, gap))
                return *lefts;
        }
    }
    const long long first = labels.empty() ? 0 : labels.front().tick;
    return *labels_every(labels, first, span + 1, name_edge, row_width, gap);
}
