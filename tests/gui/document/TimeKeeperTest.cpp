#include "Support/TestMain.h"
#include "document/TimeKeeper.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Setter = std::function<void(TimeKeeper&, TimeKeeper::Time)>;
using Getter = std::function<TimeKeeper::Time(const TimeKeeper&)>;
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

class TimeKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_the_default_range()
    {
        TimeKeeper keeper;
        QCOMPARE(keeper.get_start_time(), 0);
        QCOMPARE(keeper.get_end_time(), 100);
        QCOMPARE(keeper.get_view_start(), 0);
        QCOMPARE(keeper.get_view_end(), 100);
        QCOMPARE(keeper.get_current_time(), 0);
    }

    void range_setters_announce_only_a_change_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<int>("initial");
        QTest::newRow("start") << Setter(&TimeKeeper::set_start_time) << Getter(&TimeKeeper::get_start_time) << 0;
        QTest::newRow("end") << Setter(&TimeKeeper::set_end_time) << Getter(&TimeKeeper::get_end_time) << 100;
        QTest::newRow("view start") << Setter(&TimeKeeper::set_view_start) << Getter(&TimeKeeper::get_view_start) << 0;
        QTest::newRow("view end") << Setter(&TimeKeeper::set_view_end) << Getter(&TimeKeeper::get_view_end) << 100;
    }
    void range_setters_announce_only_a_change()
    {
        QFETCH(Setter, set);
        QFETCH(Getter, get);
        QFETCH(int, initial);

        TimeKeeper keeper;
        QSignalSpy spy(&keeper, &TimeKeeper::time_has_changed);
        set(keeper, initial);
        QCOMPARE(spy.count(), 0);
        set(keeper, 250);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<TimeKeeper*>(), &keeper);
        QCOMPARE(get(keeper), 250);
        set(keeper, 250);
        QCOMPARE(spy.count(), 1);
        // No order is imposed between the times: a negative one is kept as given.
        set(keeper, -7);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(get(keeper), -7);
    }

    void current_time_always_announces()
    {
        TimeKeeper keeper;
        QSignalSpy spy(&keeper, &TimeKeeper::time_has_changed);
        keeper.set_current_time(0);
        keeper.set_current_time(0);
        QCOMPARE(spy.count(), 2);
        keeper.set_current_time(5000);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(keeper.get_current_time(), 5000);
        QCOMPARE(keeper.get_end_time(), 100);
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(TimeKeeperTest)
#include "TimeKeeperTest.moc"
