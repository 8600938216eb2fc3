#include "Components/CPUs/HeldLevel.h"

#include "Kernel/ValueHistory.h"
#include "LogicLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Keeps a held level up to date from what a history tells, as a part does
// from its input's changes.
class Holder : public ValueChangeSubscriber {
public:
    void value_changed(ValueHistory*, const ValueChange& change) override { held.changed(change.time); }

    // What a part reads: the held level where it holds, else the history's.
    char level_at(const ValueHistory& history, int time)
    {
        if (held.holds(time))
            return held.level();
        const char level = history.level_at(time);
        held.read(history, time, level);
        return level;
    }

    HeldLevel held;
};

// Records at random times around the reads (later ones laid out ahead,
// same-time ones replacing an entry, earlier ones put in before the
// latest), reads near the present and behind it: every read gives the level
// the history gives. A history tells no change of case alone (u to U), so
// the held level may differ from it in case only, which no part tells apart.
TEST(HeldLevel, ReadsWhatTheHistoryGivesWhereverChangesLand)
{
    std::mt19937 random(11);
    const std::string levels = "LHUZlh";
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ValueHistory history(1);
        Holder holder;
        history.add_subscriber(&holder);
        int present = 0;
        for (int step = 0; step < 200; ++step) {
            present += static_cast<int>(random() % 3);
            switch (random() % 4) {
            case 0: {
                const int time = present + static_cast<int>(random() % 40) - 20;
                const char level = levels[random() % levels.size()];
                history.record(Value(level, 1), time);
                break;
            }
            case 1:
                if (random() % 8 == 0) {
                    // A new run: the history is cleared and the part forgets.
                    history.clear();
                    holder.held.forget();
                }
                break;
            default: {
                const int time = present - static_cast<int>(random() % 5);
                const char held = holder.level_at(history, time);
                const char recorded = history.level_at(time);
                ASSERT_TRUE(LogicLevel::same(held, recorded)) << held << " for " << recorded << " at " << time;
                break;
            }
            }
        }
        history.remove_subscriber(&holder);
    }
}

}
