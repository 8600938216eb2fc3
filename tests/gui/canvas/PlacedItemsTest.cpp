#include "Support/TestMain.h"
#include "canvas/PlacedItems.h"

#include <QtTest>

#include <array>
#include <map>

namespace {

struct Item {
    int slot = -1;
};

// Item -> point as the table holds it, for comparing with what was put in.
std::map<const Item*, QPointF> contents(const PlacedItems<Item>& table)
{
    std::map<const Item*, QPointF> seen;
    for (std::size_t i = 0; i < table.size(); ++i)
        seen[table.item(i)] = table.point(i);
    return seen;
}

}

class PlacedItemsTest : public QObject {
    Q_OBJECT
private slots:
    // Each removal (first, middle, last, twice) leaves the others' slots
    // pointing at their own points, so that a later move lands right.
    void slots_follow_removals_and_moves()
    {
        const struct {
            const char* name;
            std::vector<int> removed;
        } cases[] = {
            {"first", {0}}, {"middle", {2}}, {"last", {4}}, {"all but one", {0, 4, 2, 1}}, {"twice", {3, 3}},
        };
        for (const auto& c : cases) {
            std::array<Item, 5> items;
            PlacedItems<Item> table;
            std::map<const Item*, QPointF> expected;
            for (int i = 0; i < 5; ++i) {
                table.add(&items[i], &items[i].slot, QPointF(i, 10 * i));
                expected[&items[i]] = QPointF(i, 10 * i);
            }
            for (int i : c.removed) {
                table.remove(&items[i].slot);
                expected.erase(&items[i]);
                QCOMPARE(items[i].slot, -1);
            }
            for (auto& [item, point] : expected) {
                point += QPointF(100, 0);
                table.move(item->slot, point);
            }
            QVERIFY2(contents(table) == expected, c.name);
        }
    }
};

TAVRION_GUI_TEST_MAIN(PlacedItemsTest)
#include "PlacedItemsTest.moc"
