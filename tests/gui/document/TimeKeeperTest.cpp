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
        keeper.set_displayed_range(10000, TimeKeeper::RangeEnd::last_run);
        QSignalSpy spy(&keeper, &TimeKeeper::time_has_changed);
        keeper.set_current_time(0);
        keeper.set_current_time(0);
        QCOMPARE(spy.count(), 2);
        keeper.set_current_time(5000);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(keeper.get_current_time(), 5000);
        QCOMPARE(keeper.get_end_time(), 100);
    }

    // The displayed time stays within 0 and the end of its range, however it
    // is set: nothing shows a time past the last run's end, nor before 0.
    // Steps go on from where the steps left the time, also below 0, so that
    // a step back and a step forward at 0 come back to 0. The range is 0
    // to 1000 ns; each step is a time set or a step taken, and every
    // announcement carries the time shown.
    void the_displayed_time_stays_within_its_range_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("set past the end") << "=5000" << "1000";
        QTest::newRow("set before 0") << "=-5" << "0";
        QTest::newRow("set within") << "=640" << "640";
        QTest::newRow("stepped past the end, then back") << "=990 +50 -50" << "990 1000 950";
        QTest::newRow("stepped back at 0, then forward") << "=0 -10 +10 +1" << "0 0 0 1";
        QTest::newRow("set after a step below 0") << "=0 -50 =20 +1" << "0 0 20 21";
        QTest::newRow("stepped far below 0") << "=0 -2147483647 -2147483647 +1" << "0 0 0 0";
    }
    void the_displayed_time_stays_within_its_range()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        TimeKeeper keeper;
        keeper.set_displayed_range(1000, TimeKeeper::RangeEnd::last_run);
        QStringList announced;
        connect(&keeper, &TimeKeeper::time_has_changed, this,
                [&announced](TimeKeeper* changed) { announced << QString::number(changed->get_current_time()); });
        for (const QString& step : steps.split(' ')) {
            const int time = step.mid(1).toInt();
            if (step.startsWith('='))
                keeper.set_current_time(time);
            else
                keeper.step_current_time(step.startsWith('-') ? -time : time);
        }
        QCOMPARE(announced.join(' '), shown);
        QCOMPARE(keeper.get_current_time(), shown.section(' ', -1).toInt());
    }

    // A fresh keeper shows only 0. A shorter range brings the displayed time
    // within it and announces that; a range that keeps it announces nothing.
    void a_new_range_keeps_the_displayed_time_within_it()
    {
        TimeKeeper keeper;
        keeper.set_current_time(5000);
        QCOMPARE(keeper.get_current_time(), 0);
        QCOMPARE(keeper.get_range_end(), TimeKeeper::RangeEnd::sequence);
        keeper.set_displayed_range(20000, TimeKeeper::RangeEnd::last_run);
        keeper.set_current_time(5000);
        QSignalSpy spy(&keeper, &TimeKeeper::time_has_changed);
        keeper.set_displayed_range(8000, TimeKeeper::RangeEnd::sequence);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(keeper.get_range_end(), TimeKeeper::RangeEnd::sequence);
        keeper.set_displayed_range(205, TimeKeeper::RangeEnd::sequence);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(keeper.get_current_time(), 205);
        QCOMPARE(keeper.get_latest_displayed_time(), 205);
        keeper.set_displayed_range(-3, TimeKeeper::RangeEnd::last_run);
        QCOMPARE(keeper.get_current_time(), 0);
        QCOMPARE(keeper.get_latest_displayed_time(), 0);
    }

    // While there are results the displayed time goes no further than they
    // do: a run begins with none, each tick moves the end on, the end of
    // the run fixes it. Cleared, they leave the sequence's times, as before
    // its first run. A time set before the run, or before the results were
    // cleared, is shown again once the run has got there; one set or
    // stepped during the run stops where the run is. The last run ended at 1000 ns with the time at 600 ns. Each step
    // leaves "shown/latest": the displayed time and the end of its range.
    void the_displayed_time_stays_within_the_results_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a run gets back to the time set") << "run tick:200 tick:700 end"
                                                         << "0/0 200/200 600/700 600/700";
        QTest::newRow("set past where the run is") << "run tick:200 =500 tick:700"
                                                   << "0/0 200/200 200/200 200/700";
        QTest::newRow("stepped past where the run is") << "run tick:200 +50 -50 tick:300"
                                                       << "0/0 200/200 200/200 150/200 150/300";
        QTest::newRow("a run stopped before the time set") << "run tick:400 end clear:1000"
                                                           << "0/0 400/400 400/400 400/1000";
        QTest::newRow("cleared to a shorter sequence") << "clear:300 =200 run tick:900"
                                                       << "300/300 200/300 0/0 200/900";
        QTest::newRow("cleared, then run again") << "clear:300 run tick:900" << "300/300 0/0 600/900";
        QTest::newRow("cleared to a longer sequence") << "clear:5000 =4000 +10" << "600/5000 4000/5000 4010/5000";
    }
    void the_displayed_time_stays_within_the_results()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        TimeKeeper keeper;
        keeper.set_end_time(1000);
        keeper.set_displayed_range(1000, TimeKeeper::RangeEnd::last_run);
        keeper.set_current_time(600);
        QSignalSpy ranges(&keeper, &TimeKeeper::displayed_range_changed);
        QStringList seen;
        for (const QString& step : steps.split(' ')) {
            const int time = step.section(':', 1).isEmpty() ? step.mid(1).toInt() : step.section(':', 1).toInt();
            if (step == "run")
                keeper.begin_run();
            else if (step.startsWith("tick:"))
                keeper.set_end_time(time);
            else if (step == "end")
                keeper.set_displayed_range(keeper.get_end_time(), TimeKeeper::RangeEnd::last_run);
            else if (step.startsWith("clear:"))
                keeper.drop_results(time);
            else if (step.startsWith('='))
                keeper.set_current_time(time);
            else
                keeper.step_current_time(step.startsWith('-') ? -time : time);
            seen << QStringLiteral("%1/%2").arg(keeper.get_current_time()).arg(keeper.get_latest_displayed_time());
            // Neither a run begun nor results cleared leave any.
            if (step == "run" || step.startsWith("clear:"))
                QCOMPARE(keeper.get_end_time(), 0);
        }
        QCOMPARE(seen.join(' '), shown);
        // Every new end of the range was announced, and only those.
        QStringList latest{"1000"};
        for (const QString& each : seen)
            if (each.section('/', 1) != latest.last())
                latest << each.section('/', 1);
        QCOMPARE(ranges.count(), latest.size() - 1);
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(TimeKeeperTest)
#include "TimeKeeperTest.moc"
