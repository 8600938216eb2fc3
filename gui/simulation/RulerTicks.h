#pragma once

#include <cstdint>
#include <vector>

// The marks of a time ruler over the window [a, b]: a labelled major tick
// every `step` ns and, between two majors, nine minor ticks, the middle one
// longer. The step is a power of ten such that a window holds more than five
// and at most fifty of them, and never below 1 ns, since times are whole
// nanoseconds. Only marks inside the window are listed, so the lists stay
// short (at most 51 majors) whatever the window.
struct RulerTicks {
    struct Minor {
        double time = 0;
        bool longer = false;
    };
    double step = 0;
    std::vector<double> majors;
    std::vector<Minor> minors;
};

// Empty for a window of no width.
RulerTicks ruler_ticks(std::int64_t a, std::int64_t b);

// Where the labels of one ruler go. Each is centred on its tick, pushed right
// of the name column's edge `name_edge` and left of the row's right end.
// Labels keep at least `gap` pixels between them: where they would not, only
// every second, fifth, tenth, twentieth ... tick is labelled, counted from
// time 0, so that the labels drawn stand at round times, evenly apart; where
// not even that leaves room, the first tick alone. A label pushed at either
// end that has no room is left out, as is one wider than the room there is.
// Gives the left end of each label, or a negative value for one left out.
struct RulerLabel {
    double x = 0;
    double width = 0;
    // The tick's time in steps of the ruler.
    long long tick = 0;
};
std::vector<double> place_ruler_labels(const std::vector<RulerLabel>& labels, double name_edge, double row_width,
                                       double gap);
