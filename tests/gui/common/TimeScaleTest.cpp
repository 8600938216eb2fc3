#include "Support/TestMain.h"
#include "common/TimeScale.h"

#include <QtTest>

#include <climits>

class TimeScaleTest : public QObject {
    Q_OBJECT
private slots:
    // Up to a millisecond a step is a nanosecond; a longer end is counted
    // in the smallest power of ten that keeps the range within a million
    // steps, and its ticks stand at round times in that unit.
    void an_end_gives_unit_range_and_ticks_data()
    {
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("unit");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("ticks");
        QTest::newRow("0") << qint64(0) << qint64(1) << 0 << 0;
        QTest::newRow("below 0") << qint64(-5) << qint64(1) << 0 << 0;
        QTest::newRow("1 ns") << qint64(1) << qint64(1) << 1 << 1;
        QTest::newRow("9 ns") << qint64(9) << qint64(1) << 9 << 1;
        QTest::newRow("10 ns") << qint64(10) << qint64(1) << 10 << 10;
        QTest::newRow("640 ns") << qint64(640) << qint64(1) << 640 << 100;
        QTest::newRow("999 ns") << qint64(999) << qint64(1) << 999 << 100;
        QTest::newRow("1000 ns") << qint64(1000) << qint64(1) << 1000 << 1000;
        QTest::newRow("1 ms") << qint64(1000000) << qint64(1) << 1000000 << 1000000;
        QTest::newRow("1 ms + 1 ns") << qint64(1000001) << qint64(10) << 100001 << 100000;
        QTest::newRow("2.1 s") << qint64(2100000000) << qint64(10000) << 210000 << 100000;
        QTest::newRow("2.147 s") << qint64(2147000000) << qint64(10000) << 214700 << 100000;
        QTest::newRow("2147483646 ns") << qint64(2147483646) << qint64(10000) << 214749 << 100000;
        QTest::newRow("largest int") << qint64(INT_MAX) << qint64(10000) << 214749 << 100000;
    }
    void an_end_gives_unit_range_and_ticks()
    {
        QFETCH(qint64, end);
        QFETCH(qint64, unit);
        QFETCH(int, last);
        QFETCH(int, ticks);
        const TimeScale scale(end);
        QCOMPARE(scale.unit(), unit);
        QCOMPARE(scale.last_step(), last);
        QCOMPARE(scale.tick_interval(), ticks);
        QVERIFY(scale.last_step() <= TimeScale::most_steps);
        QCOMPARE(scale.time_at(scale.last_step()), scale.end());
        QCOMPARE(scale.end(), std::max<qint64>(end, 0));
        QCOMPARE(scale.step_at(scale.end()), scale.last_step());
    }

    // A time shows at the nearest step, the later of two as near; the last
    // step stands at the end, and steps outside go on one unit apart.
    void times_and_steps_data()
    {
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("step_time");
        QTest::newRow("ns: a time is its step") << qint64(1000) << qint64(417) << 417 << qint64(417);
        QTest::newRow("ns: before the start") << qint64(1000) << qint64(-1) << -1 << qint64(-1);
        QTest::newRow("ns: after the end") << qint64(1000) << qint64(1005) << 1005 << qint64(1005);
        QTest::newRow("rounded up") << qint64(2147483646) << qint64(1234549999) << 123455
                                               << qint64(1234550000);
        QTest::newRow("rounded down") << qint64(2147483646) << qint64(1234544999) << 123454 << qint64(1234540000);
        QTest::newRow("half way goes later") << qint64(2147483646) << qint64(5000) << 1 << qint64(10000);
        QTest::newRow("just before the last step") << qint64(2147483646) << qint64(2147481000) << 214748
                                                   << qint64(2147480000);
        QTest::newRow("nearer the end") << qint64(2147483646) << qint64(2147482000) << 214749
                                        << qint64(2147483646);
        QTest::newRow("past the end") << qint64(2147483646) << qint64(2147493646) << 214750 << qint64(2147493646);
        QTest::newRow("before the start") << qint64(2147483646) << qint64(-12000) << -1 << qint64(-10000);
    }
    void times_and_steps()
    {
        QFETCH(qint64, end);
        QFETCH(qint64, time);
        QFETCH(int, step);
        QFETCH(qint64, step_time);
        const TimeScale scale(end);
        QCOMPARE(scale.step_at(time), step);
        QCOMPARE(scale.time_at(step), step_time);
        QCOMPARE(scale.step_at(step_time), step);
    }

    // A key steps from the time itself: from a time between two steps, one
    // step goes to the step beside it in its direction, not from the
    // nearest step on.
    void steps_from_a_time_data()
    {
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("step_time");
        // Steps of 10 ns, the last at the end.
        const qint64 run = 1000009;
        QTest::newRow("on to the end") << run << qint64(1000008) << 1 << run;
        QTest::newRow("back from near the end") << run << qint64(1000008) << -1 << qint64(1000000);
        QTest::newRow("back from near the start") << run << qint64(1) << -1 << qint64(0);
        QTest::newRow("on from near the start") << run << qint64(1) << 1 << qint64(10);
        QTest::newRow("on from between") << run << qint64(500007) << 1 << qint64(500010);
        QTest::newRow("back from between") << run << qint64(500007) << -1 << qint64(500000);
        QTest::newRow("on from a step") << run << qint64(500010) << 1 << qint64(500020);
        QTest::newRow("back from a step") << run << qint64(500010) << -1 << qint64(500000);
        QTest::newRow("a page on") << run << qint64(500007) << 10 << qint64(500100);
        QTest::newRow("a page back") << run << qint64(500007) << -10 << qint64(499910);
        QTest::newRow("ns: on") << qint64(1000) << qint64(500) << 1 << qint64(501);
        QTest::newRow("past the end") << run << qint64(1000009) << 1 << qint64(1000019);
        QTest::newRow("before the start") << run << qint64(-1) << 1 << qint64(0);
    }
    void steps_from_a_time()
    {
        QFETCH(qint64, end);
        QFETCH(qint64, time);
        QFETCH(int, count);
        QFETCH(qint64, step_time);
        const TimeScale scale(end);
        QCOMPARE(scale.time_at(scale.step_from(time, count)), step_time);
    }

    // A scroll bar counts its range and its page in one unit, chosen for
    // both; a page is never less than one step.
    void a_span_chooses_the_unit_for_range_and_page()
    {
        const TimeScale bar(100, 2147483647);
        QCOMPARE(bar.unit(), qint64(10000));
        QCOMPARE(bar.last_step(), 1);
        QCOMPARE(bar.steps_in(2147483547), 214748);
        QCOMPARE(bar.steps_in(100), 1);
        QCOMPARE(bar.steps_in(0), 0);
        QCOMPARE(bar.step_at(std::int64_t(INT_MAX) * 100000), INT_MAX);
        QCOMPARE(bar.step_at(-std::int64_t(INT_MAX) * 100000), INT_MIN);
        QCOMPARE(TimeScale(1000, 500).unit(), qint64(1));
        QCOMPARE(TimeScale(1000, 500).steps_in(499), 499);
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(TimeScaleTest)
#include "TimeScaleTest.moc"
