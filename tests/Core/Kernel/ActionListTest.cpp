#include "Kernel/ActionList.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Actions of every form (evaluations, levels, words, narrow and wide texts,
// moved from another action) made, popped and cleared at random, growing
// the list several times, against a plain vector of their texts. A list
// emptied without visiting its actions must never hold a wide text there:
// the sanitizer build finds the text it would leak, and check() the one it
// did not note.
TEST(ActionListTest, AgreesWithAPlainVectorWhateverFormsItsActionsTake)
{
    Net net("bus", 20);
    Port driver(20, PortDirection::Output, "d");
    WaveSource source("s", 1, {});
    ActionList list;
    std::vector<std::string> reference;
    std::mt19937 random(20261216);
    const auto text_of = [](const EvalAction& action) {
        return action.is_evaluation() ? std::string("Q") : action.value().to_string();
    };
    // Wide texts of Z and X do not pack: they are the ones kept on the heap.
    const auto text = [&random](int width, const char* alphabet = "LHZX") {
        std::string levels;
        for (int i = 0; i < width; ++i)
            levels += alphabet[random() % std::strlen(alphabet)];
        return levels;
    };
    std::size_t longest = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned choice = random() % 100;
        if (choice < 3) {
            list.clear();
            reference.clear();
        } else if (choice < 15 && !reference.empty()) {
            list.pop_back();
            reference.pop_back();
        } else {
            // Wide texts are rare in a run; here about one action in ten.
            const EvalAction& made = [&]() -> const EvalAction& {
                switch (choice % 5) {
                case 0:
                    return list.emplace_back(static_cast<Component*>(&source), source.out);
                case 1:
                    return list.emplace_back(&net, &driver, "LH"[random() % 2]);
                case 2: {
                    ValueHistory::Packed word{};
                    EXPECT_TRUE(PackedLevels::pack(text(20, "LH").c_str(), 20, word.payload));
                    return list.emplace_back(&net, &driver, word);
                }
                case 3:
                    return list.emplace_back(&net, &driver, Value(text(random() % 4 == 0 ? 20 : 9), 0));
                default:
                    return list.emplace_back(EvalAction(&net, &driver, Value(text(random() % 4 == 0 ? 17 : 3), 0)));
                }
            }();
            reference.push_back(text_of(made));
        }
        longest = std::max(longest, list.size());
        ASSERT_EQ(list.size(), reference.size()) << "step " << step;
        ASSERT_EQ(list.check(), "") << "step " << step;
        if (step % 97 == 0) {
            for (std::size_t i = 0; i < reference.size(); ++i)
                ASSERT_EQ(text_of(list[i]), reference[i]) << "step " << step << ", position " << i;
        }
    }
    EXPECT_GT(longest, 16u) << "the list grew several times";
}
