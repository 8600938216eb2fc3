/*
 * Checks the arithmetic behind the signal analyzer, with no widget built: which ruler marks and
 * labels are drawn, how times map to pixels, how values, names and frequencies read, and how the
 * time window changes and scrolls. Each table-driven check is a pair: the slot ending in `_data`
 * fills a table, then QtTest runs the slot of the same name once per row. The checks share no
 * state, so a row can be added or dropped on its own. Lists and optional windows are first turned
 * into text by small helpers, so that one string column can hold the expected result.
 */
#include "Support/TestMain.h"
#include "simulation/RulerTicks.h"
#include "simulation/TimeWindow.h"
#include "simulation/TraceAxis.h"
#include "simulation/TraceTexts.h"

#include "Value.h"

#include <QtTest>

#include <climits>
#include <optional>

namespace {

using Window = std::optional<TimeWindow>;

// Lets one text column expect either a window or no change: an empty optional reads "unchanged", a
// filled one reads like "(150, 850)".
QString shown(const Window& window)
{
    // Chained `arg` calls fill the lowest marker still left, so the start goes to %1 and the end
    // to %2.
    return window ? QStringLiteral("(%1, %2)").arg(window->start).arg(window->end) : QStringLiteral("unchanged");
}

// Writes times as whole numbers with a blank between them; an empty list gives an empty text,
// which the ruler check relies on for windows without width.
QString joined(const std::vector<double>& times)
{
    QStringList texts;
    // The fixed format matters for late times: the default one keeps six significant digits and
    // would write 2147483000 and 2147483100 alike as 2.14748e+09.
    for (const double time : times)
        texts << QString::number(time, 'f', 0);
    return texts.join(QLatin1Char(' '));
}

} // namespace

// `QFETCH` finds a column by name and needs the very type that `addColumn` gave it, so a column
// renamed or retyped in a `_data` slot must change in its partner too.
class SignalAnalyzerRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The step keeps between six and fifty majors in a window; only marks
    // inside the window are listed.
    void ruler_marks_follow_the_window_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("majors");
        // A count of -1 means that the minors are not counted for that row.
        QTest::addColumn<int>("minors");
        // The numbers are wrapped in `qint64` because the table takes each value by its own type,
        // and a plain 0 would be an int. Ten steps of 10 ns with nine minors between two majors
        // make the 90.
        QTest::newRow("100 ns: every 10") << qint64(0) << qint64(100) << 10.0 << "0 10 20 30 40 50 60 70 80 90 100"
                                         << 90;
        QTest::newRow("600 ns: every 100") << qint64(0) << qint64(600) << 100.0 << "0 100 200 300 400 500 600" << 54;
        // Marks are counted from time 0, not from the window's start. A mark falls on every 10 ns
        // from 100 to 1230, which is 114, and 12 of them are majors, so 102 minors are left.
        QTest::newRow("ragged ends") << qint64(95) << qint64(1234) << 100.0
                                     << "100 200 300 400 500 600 700 800 900 1000 1100 1200" << 102;
        // Three steps are fewer than the usual six, because the step stops at 1 ns. The minors
        // between them still stand at tenths of a nanosecond, nine to a step.
        QTest::newRow("3 ns: never below 1 ns") << qint64(7) << qint64(10) << 1.0 << "7 8 9 10" << 27;
        // Marks every 10 ns from 2147483000 to 2147483640 are 65, less the 7 majors. Times this
        // close to the end of 32 bits show whether a sum overflows or loses digits.
        QTest::newRow("late in 32 bits") << qint64(2147483000) << qint64(2147483646) << 100.0
                                         << "2147483000 2147483100 2147483200 2147483300 2147483400 2147483500 "
                                            "2147483600"
                                         << 58;
        // An empty list beside a step other than 0 asks only for the number of majors: 0 to
        // 2000000000 in steps of 100000000 gives 21.
        QTest::newRow("a whole 2 s run") << qint64(0) << qint64(2000000000) << 1e8 << "" << -1;
        // A window without width has step 0 and no marks at all, and so has one that ends before
        // it starts.
        QTest::newRow("no width") << qint64(50) << qint64(50) << 0.0 << "" << 0;
        QTest::newRow("negative width") << qint64(60) << qint64(50) << 0.0 << "" << 0;
    }
    void ruler_marks_follow_the_window()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(double, step);
        QFETCH(QString, majors);
        QFETCH(int, minors);
        const RulerTicks ticks = ruler_ticks(a, b);
        QCOMPARE(ticks.step, step);
        // Empty text has two meanings, told apart by the step: with step 0 the list must really be
        // empty, otherwise only its length is compared.
        if (!majors.isEmpty() || step == 0)
            QCOMPARE(joined(ticks.majors), majors);
        else
            QCOMPARE(ticks.majors.size(), std::size_t(21));
        if (minors >= 0)
            QCOMPARE(int(ticks.minors.size()), minors);
        // With step 0 this loop has nothing to go through, as the count of 0 was checked above and
        // a failed `QCOMPARE` leaves the slot; so `fmod` never divides by 0 here.
        for (const RulerTicks::Minor& minor : ticks.minors) {
            QVERIFY(minor.time >= double(a) && minor.time <= double(b));
            // The sixth of ten is the longer one: half-way between majors.
            const double into_step = std::fmod(minor.time, ticks.step) / ticks.step;
            // With a step of 100, a minor at 150 gives 0.5 and must be longer, one at 140 gives
            // 0.4 and must not. The tolerance absorbs rounding of tenths of a nanosecond and is
            // far below the 0.1 between neighbours.
            QCOMPARE(minor.longer, std::abs(into_step - 0.5) < 1e-6);
        }
    }

    // Labels keep two blanks' room between them, or fewer are drawn: every
    // second, fifth, tenth ... tick from time 0, so that those drawn stand
    // evenly apart at round times. A label pushed at an end gives way.
    void ruler_labels_keep_a_gap_data()
    {
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<int>("first_tick");
        QTest::addColumn<double>("width");
        // One entry per label, in order: its left edge, or "-" where the label is not drawn.
        QTest::addColumn<QString>("lefts");
        // Name column to 100, row 400 pixels wide, a gap of 10.
        QTest::newRow("room for all") << QList<double>{150, 200, 250} << 1 << 30.0 << "135 185 235";
        // A label is centred on its tick: 150 less half of 30 is 135, so it ends at 165 and the
        // next starts at 175. A gap of exactly 10 is enough.
        QTest::newRow("only just room") << QList<double>{150, 190} << 0 << 30.0 << "135 175";
        // The ticks are numbers 3 to 7, spaced 20 pixels with labels 20 wide, so neighbours would
        // touch. A stride of two keeps the even numbers, 4 and 6, and not the first label of the
        // row.
        QTest::newRow("every second tick from 0") << QList<double>{150, 170, 190, 210, 230} << 3 << 20.0
                                                  << "- 160 - 200 -";
        // Labels of 40 and the gap need 50 pixels. Two ticks make 30, five make 75, so the stride
        // is five, and of ticks 8 to 14 only number 10 is a multiple of it.
        QTest::newRow("every fifth tick from 0") << QList<double>{150, 165, 180, 195, 210, 225, 240} << 8 << 40.0
                                                 << "- - 160 - - - -";
        QTest::newRow("the first pushed right gives way")
            << QList<double>{100, 140, 180, 220} << 0 << 30.0 << "- 125 165 205";
        // Centred, the first label would start at 85, under the name column. Pushed to 102 it ends
        // at 132, 13 pixels before the next one at 145. In the row above, the next starts at 125,
        // so there the pushed label is dropped.
        QTest::newRow("the first pushed right keeps its room")
            << QList<double>{100, 160} << 0 << 30.0 << "102 145";
        // The label at 395 is pushed back to 367 so that it ends at 397, 3 pixels short of the
        // row's end. That leaves only 2 pixels after the label ending at 365, so the pushed one is
        // dropped.
        QTest::newRow("the last pushed left of the end, without room") << QList<double>{350, 395} << 0 << 30.0
                                                                        << "335 -";
        QTest::newRow("the last pushed left of the end") << QList<double>{395} << 0 << 30.0 << "367";
        QTest::newRow("no even stride fits: the first alone") << QList<double>{150, 160, 170} << 0 << 40.0
                                                             << "130 - -";
        QTest::newRow("wider than the row") << QList<double>{200} << 0 << 500.0 << "-";
    }
    void ruler_labels_keep_a_gap()
    {
        QFETCH(QList<double>, xs);
        QFETCH(int, first_tick);
        QFETCH(double, width);
        QFETCH(QString, lefts);
        std::vector<RulerLabel> labels;
        // Ticks are numbered on from `first_tick`, the size being read before the label is added.
        // The numbers decide which labels a stride keeps, so they must count from time 0 and not
        // from the first label.
        for (const double x : xs)
            labels.push_back({x, width, first_tick + (long long)labels.size()});
        QStringList placed;
        // A negative left edge is how the placing says that a label is not drawn; the result keeps
        // one entry per label, so positions can be compared in order.
        for (const double left : place_ruler_labels(labels, 100, 400, 10))
            placed << (left < 0 ? QStringLiteral("-") : QString::number(left));
        QCOMPARE(placed.join(QLatin1Char(' ')), lefts);
    }

    // Name column 100 pixels, row 1103: a waveform area of 1000 pixels.
    void times_and_pixels_map_both_ways_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("x");
        // `back` is the time `x_to_time` gives for the same pixel, `nearest` the one from
        // `x_to_nearest_time`; they differ where a pixel falls between two nanoseconds.
        QTest::addColumn<qint64>("back");
        QTest::addColumn<qint64>("nearest");
        QTest::newRow("window start") << 0.0 << 1000.0 << 0.0 << 100.0 << qint64(0) << qint64(0);
        QTest::newRow("window end") << 0.0 << 1000.0 << 1000.0 << 1100.0 << qint64(1000) << qint64(1000);
        // Times outside the window are not held at its edge: 0 lies half a window before 500, so
        // it maps 500 pixels left of 100, and that pixel maps back to 0.
        QTest::newRow("left of the window") << 500.0 << 1500.0 << 0.0 << -400.0 << qint64(0) << qint64(0);
        // A quarter of the window is 250 pixels after the column, at 350. Going back, 2.5 ns is
        // cut to 2, while the nearest time rounds the half up to 3.
        QTest::newRow("part of a pixel") << 0.0 << 10.0 << 2.5 << 350.0 << qint64(2) << qint64(3);
        QTest::newRow("late in 32 bits") << 2147483546.0 << 2147483646.0 << 2147483600.0 << 640.0
                                         << qint64(2147483600) << qint64(2147483600);
        // Dividing by the width is impossible here, so any time lands on the column's edge and the
        // pixel gives the window's start, not the 70 that went in.
        QTest::newRow("no width: the column's edge") << 50.0 << 50.0 << 70.0 << 100.0 << qint64(50) << qint64(50);
    }
    void times_and_pixels_map_both_ways()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, time);
        QFETCH(double, x);
        QFETCH(qint64, back);
        QFETCH(qint64, nearest);
        const TraceAxis axis{start, end, 100, 1103};
        QCOMPARE(axis.time_to_x(time), x);
        QCOMPARE(axis.x_to_time(x), back);
        QCOMPARE(axis.x_to_nearest_time(x), nearest);
    }

    // The name column of 200 is wider than the row of 150, which leaves a negative area. Times
    // then map to the column's edge and pixels to the window's start, instead of being scaled by
    // that area.
    void an_area_without_pixels_maps_nothing()
    {
        const TraceAxis narrow{0, 100, 200, 150};
        QVERIFY(!narrow.is_drawable());
        QCOMPARE(narrow.time_to_x(50), 200.0);
        QCOMPARE(narrow.x_to_time(300), qint64(0));
    }

    void frequencies_read_in_the_largest_unit_data()
    {
        QTest::addColumn<qint64>("distance");
        QTest::addColumn<QString>("text");
        // The frequency is 1e9 Hz divided by the distance in nanoseconds. A unit is taken only
        // when the value is above one of it, so exactly 1 GHz still reads as 1000.000 MHz.
        QTest::newRow("1 ns is not above 1 GHz") << qint64(1) << "1000.000 MHz";
        QTest::newRow("500 ns") << qint64(500) << "2.000 MHz";
        QTest::newRow("1 us is not above 1 MHz") << qint64(1000) << "1000.000 kHz";
        QTest::newRow("3 us") << qint64(3000) << "333.333 kHz";
        QTest::newRow("1 ms") << qint64(1000000) << "1000.000 Hz";
        QTest::newRow("2 s") << qint64(2000000000) << "0.500 Hz";
        // The sign is dropped, so the order of the two times does not matter. For distance 0 there
        // is no frequency, and the text is empty.
        QTest::newRow("negative distance") << qint64(-500) << "2.000 MHz";
        QTest::newRow("none for no distance") << qint64(0) << "";
    }
    void frequencies_read_in_the_largest_unit()
    {
        QFETCH(qint64, distance);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(frequency_text(distance)), text);
    }

    void bus_texts_show_every_bit_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("text");
        // With all bits defined the digits are counted from the right: HLHLHL is 10 1010, so 2A.
        // Leading zeros stay, as the next row shows.
        QTest::newRow("6 bits defined") << "HLHLHL" << "2A";
        QTest::newRow("8 bits, leading zero") << "LLLLHLHL" << "0A";
        QTest::newRow("16 bits") << "HHHHLLLLHLHLLLLH" << "F0A1";
        // The top bit must count as a value and not as a sign; the two rows below go on past what
        // 32 bits hold.
        QTest::newRow("32 bits, top bit set") << "H" + QString(31, 'L') << "80000000";
        QTest::newRow("33 bits") << "H" + QString(32, 'L') << "100000000";
        QTest::newRow("64 bits") << QString(60, 'H') + "LHLH" << "FFFFFFFFFFFFFFF5";
        QTest::newRow("lower-case levels") << "hlhl" << "A";
        // Once a bit is undefined, groups of four are taken from the left instead. "uuHL" becomes
        // the one letter U, and the short defined rest "HL" is written as its levels, not as a
        // digit.
        QTest::newRow("6 bits, two undefined") << "uuHLHL" << "UHL";
        // One undefined level turns its whole group into a letter. Where a group mixes several,
        // these rows fix the order: u, z, p, n, then x.
        QTest::newRow("precedence: u before z") << "zuLL" << "U";
        QTest::newRow("z before p") << "pzLL" << "Z";
        QTest::newRow("p before n") << "npLL" << "P";
        QTest::newRow("n before x") << "xnLL" << "N";
        QTest::newRow("x alone") << "xLLL" << "X";
        QTest::newRow("short undefined tail") << "HLHLz" << "AZ";
        QTest::newRow("undefined tail group") << "HLHLpL" << "AP";
        QTest::newRow("all undefined, 8 bits") << "uuuuuuuu" << "UU";
    }
    void bus_texts_show_every_bit()
    {
        QFETCH(QString, levels);
        QFETCH(QString, text);
        const Value value(levels.toStdString(), 0);
        QCOMPARE(QString::fromStdString(bus_value_text(value)), text);
    }

    void names_split_into_scope_and_overlined_last_part_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("overlined");
        QTest::newRow("plain port") << "clk" << "" << "clk" << false;
        QTest::newRow("active low in a sub-circuit") << "u1._reset" << "u1." << "reset" << true;
        QTest::newRow("deeper") << "u1.u2.q" << "u1.u2." << "q" << false;
        // The scope runs up to and including the last separator. A net's "#" goes with the scope,
        // or with the last part when there is no scope. Only an underscore at the start of the
        // last part is dropped and becomes the overline.
        QTest::newRow("net at the top, active low") << "#_rst" << "" << "#rst" << true;
        QTest::newRow("net in a sub-circuit") << "#u1._rst" << "#u1." << "rst" << true;
        QTest::newRow("from the root") << "::_load" << "::" << "load" << true;
        QTest::newRow("from the root, deeper") << "::u1.a" << "::u1." << "a" << false;
        QTest::newRow("underscore inside") << "d_u" << "" << "d_u" << false;
    }
    void names_split_into_scope_and_overlined_last_part()
    {
        QFETCH(QString, name);
        QFETCH(QString, scope);
        QFETCH(QString, last);
        QFETCH(bool, overlined);
        const SignalNameParts parts = split_signal_name(name.toStdString());
        QCOMPARE(QString::fromStdString(parts.scope), scope);
        QCOMPARE(QString::fromStdString(parts.last), last);
        QCOMPARE(parts.overlined, overlined);
    }

    // Every way the window changes, from the window (vs, ve), over the
    // simulated range 0 to 1000 unless a row says otherwise.
    void window_changes_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<qint64>("vs");
        QTest::addColumn<qint64>("ve");
        // `p` and `q` depend on the rule: a range for "out", "fit" and "run", two times for
        // "markers" and "typed", a time in `p` for "around", and for "wheel" the direction in `p`
        // and the time under the pointer in `q`.
        QTest::addColumn<qint64>("p");
        QTest::addColumn<qint64>("q");
        QTest::addColumn<QString>("result");
        // The parameters are `qint64`, so plain literals convert here and reach the table in the
        // type its columns need.
        auto row = [](const char* name, const char* rule, qint64 vs, qint64 ve, qint64 p, qint64 q,
                      const char* result) {
            QTest::newRow(name) << rule << vs << ve << p << q << result;
        };
        row("zoom in 15 % each side", "in", 0, 1000, 0, 0, "(150, 850)");
        row("zoom in, 10 ns: no further", "in", 0, 10, 0, 0, "unchanged");
        row("zoom in late in 32 bits", "in", 2147483546, 2147483646, 0, 0, "(2147483561, 2147483631)");
        // The width of 100 grows by 15 at each end, to -5 and 125, and the start is then held at
        // the range's 0.
        row("zoom out kept in the range", "out", 10, 110, 0, 1000, "(0, 125)");
        row("zoom out within the range", "out", 400, 600, 0, 1000, "(370, 630)");
        row("zoom out before a run: kept", "out", 0, 100, 0, 0, "unchanged");
        // Held to a range ending at 300, a window starting at 500 would end before it starts, so
        // it is left alone.
        row("zoom out past the run's end", "out", 500, 600, 0, 300, "unchanged");
        row("fit", "fit", 200, 300, 0, 1000, "(0, 1000)");
        row("fit before a run: kept", "fit", 200, 300, 0, 0, "unchanged");
        row("markers in order", "markers", 0, 0, 700, 300, "(300, 700)");
        row("markers at one time", "markers", 0, 0, 400, 400, "(400, 401)");
        row("typed", "typed", 0, 0, 100, 200, "(100, 200)");
        // The typed start wins: an end at or before it is replaced by start plus 1. Only at the
        // largest time, two rows down, is the start moved back instead.
        row("typed, end first", "typed", 0, 0, 200, 100, "(200, 201)");
        row("typed, the same twice", "typed", 0, 0, 200, 200, "(200, 201)");
        row("typed, the largest time: ends there", "typed", 0, 0, 2147483646, 100, "(2147483645, 2147483646)");
        row("markers at the largest time: end there", "markers", 0, 0, 2147483646, 2147483646,
            "(2147483645, 2147483646)");
        row("typed, beyond 32 bits", "typed", 0, 0, 100, INT_MIN, "unchanged");
        row("typed, one beyond the largest", "typed", 0, 0, 2147483647, 2147483647, "unchanged");
        row("typed, negative", "typed", 0, 0, -5, 100, "unchanged");
        row("keep visible: inside, kept", "around", 0, 100, 50, 0, "unchanged");
        // The start itself does not count as inside, so the window is centred on it, and the
        // result may begin before 0. Moving it back into range is the job of the "clamped" rule
        // below.
        row("keep visible: at the start", "around", 0, 100, 0, 0, "(-50, 50)");
        row("keep visible: after", "around", 0, 100, 1000, 0, "(950, 1050)");
        // Half of 101 is cut to 50 on either side, so the window comes out 100 wide. At a width of
        // 1 the half would be 0, and the next row keeps it at 1 ns.
        row("keep visible: odd width", "around", 0, 101, 500, 0, "(450, 550)");
        row("keep visible: 1 ns wide", "around", 0, 1, 500, 0, "(500, 501)");
        row("ctrl wheel in about the middle", "wheel", 0, 1000, -1, 500, "(75, 925)");
        row("ctrl wheel out about the middle", "wheel", 0, 1000, 1, 500, "(-75, 1075)");
        // The wheel changes the whole width by 15 %, and the pointer's time keeps its share of the
        // window. At the start all 150 go to the end; in the middle, 75 go to each side.
        row("ctrl wheel out at the start", "wheel", 0, 1000, 1, 0, "(0, 1150)");
        row("ctrl wheel in, 10 ns: no further", "wheel", 0, 10, -1, 5, "unchanged");
        // The 1.5 ns to add is less than 1 ns at each end, so whole nanoseconds give the same
        // bounds, yet as a window and not as "unchanged".
        row("ctrl wheel out, 10 ns", "wheel", 0, 10, 1, 5, "(0, 10)");
        row("ctrl wheel, no width", "wheel", 10, 10, 1, 10, "unchanged");
        // A run from p to q has ended.
        row("after a run: the end moves", "run", 500000, 600000, 0, 1000000, "(500000, 1000000)");
        row("after a shorter run: the whole of it", "run", 500000, 600000, 0, 640, "(0, 640)");
        row("after a run ending at the start", "run", 640, 700, 0, 640, "(580, 640)");
        // The old start lies past the new run, so the window's width of 1000 is laid back from the
        // run's end. Two rows up, the width of 100000 does not fit into 640, and the whole run is
        // shown.
        row("after a shorter run: the width kept", "run", 2147482646, 2147483646, 0, 999999, "(998999, 999999)");
        row("after a run that ended at 0", "run", 100, 300, 0, 0, "(0, 1)");
        // What the time keeper takes.
        row("kept", "clamped", 100, 300, 0, 0, "(100, 300)");
        row("before 0: moved", "clamped", -50, 50, 0, 0, "(0, 100)");
        row("past the longest time: moved", "clamped", 2147483646, 2147483647, 0, 0, "(2147483645, 2147483646)");
        row("end before the start: 1 ns", "clamped", 200, 100, 0, 0, "(200, 201)");
        row("no width: 1 ns", "clamped", 200, 200, 0, 0, "(200, 201)");
        // No move can fit this width, so both ends are held to the allowed times.
        row("wider than 32 bits", "clamped", -10, 3000000000, 0, 0, "(0, 2147483646)");
    }
    void window_changes()
    {
        QFETCH(QString, rule);
        QFETCH(qint64, vs);
        QFETCH(qint64, ve);
        QFETCH(qint64, p);
        QFETCH(qint64, q);
        QFETCH(QString, result);
        const TimeWindow from{vs, ve};
        // Stays empty, and so reads "unchanged", unless a rule below fills it; the rule names in
        // the table must therefore match these texts exactly.
        Window to;
        if (rule == "in")
            to = time_window::zoomed_in(from);
        else if (rule == "out")
            to = time_window::zoomed_out(from, p, q);
        else if (rule == "fit")
            to = time_window::fitted(p, q);
        else if (rule == "markers")
            to = time_window::between_markers(p, q);
        else if (rule == "typed")
            to = time_window::typed(p, q);
        else if (rule == "around")
            to = time_window::around(from, p);
        else if (rule == "wheel")
            to = time_window::wheel_zoomed(from, int(p), q);
        else if (rule == "run")
            to = time_window::after_run(from, p, q);
        else if (rule == "clamped")
            to = time_window::clamped(from);
        QCOMPARE(shown(to), result);
    }

    // No step skips a stretch of the run: none goes further than the width,
    // however long the run the bar's range counts.
    void wheels_scroll_by_parts_of_the_width_and_range_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<qint64>("vs");
        QTest::addColumn<qint64>("ve");
        QTest::addColumn<qint64>("range");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("delta");
        auto row = [](const char* name, const char* rule, qint64 vs, qint64 ve, qint64 range, int direction,
                      qint64 delta) { QTest::newRow(name) << rule << vs << ve << range << direction << delta; };
        row("row wheel: 4 %", "row", 0, 1000, 0, 1, 40);
        row("row wheel back", "row", 0, 1000, 0, -1, -40);
        // 4 % of 10 ns is cut to 0, so this wheel may not move at all. An arrow step goes at least
        // 1 ns, as the 5 ns row below shows.
        row("row wheel, 10 ns", "row", 0, 10, 0, 1, 0);
        row("dock wheel: 3 % of the range", "dock", 0, 1000, 1100, 1, 33);
        row("dock wheel, no turn", "dock", 0, 1000, 1100, 0, 0);
        // 3 % of this range is over 64 million ns, so the step is held to the width of 1000.
        row("dock wheel over a long run: the width", "dock", 1000000000, 1000001000, 2147482646, 1, 1000);
        row("dock wheel back over a long run", "dock", 1000000000, 1000001000, 2147482646, -1, -1000);
        row("arrow: a tenth", "arrow", 100, 300, 0, 1, 20);
        row("arrow at 1 us of the longest run", "arrow", 1000000000, 1000001000, 0, -1, -100);
        row("arrow, 5 ns: 1 ns", "arrow", 0, 5, 0, 1, 1);
        row("arrow, no turn", "arrow", 0, 1000, 0, 0, 0);
        row("page: the width", "page", 100, 300, 0, 1, 200);
        row("page back at 1 us of the longest run", "page", 1000000000, 1000001000, 0, -1, -1000);
    }
    void wheels_scroll_by_parts_of_the_width_and_range()
    {
        QFETCH(QString, rule);
        QFETCH(qint64, vs);
        QFETCH(qint64, ve);
        QFETCH(qint64, range);
        QFETCH(int, direction);
        QFETCH(qint64, delta);
        // Hides the helper function of the same name, which this slot does not need.
        const TimeWindow shown{vs, ve};
        if (rule == "row")
            QCOMPARE(time_window::row_wheel_scroll(shown, direction), delta);
        else if (rule == "dock")
            QCOMPARE(time_window::dock_wheel_scroll(range, shown, direction), delta);
        else if (rule == "arrow")
            QCOMPARE(time_window::arrow_scroll(shown, direction), delta);
        else
            QCOMPARE(time_window::page_scroll(shown, direction), delta);
    }

    void the_wheel_turns_towards_later_times()
    {
        // Qt gives a negative angle for a wheel turned towards the user, with 120 for one usual
        // notch; the sign is reversed so that this means later times.
        QCOMPARE(time_window::wheel_direction(-120), 1);
        QCOMPARE(time_window::wheel_direction(120), -1);
        QCOMPARE(time_window::wheel_direction(0), 0);
    }

    // The bar's value is the window's start, from the run's start to where
    // the window ends at the run's end (or at its own end past it), one
    // window per page: never before the run, and a thumb as long as the
    // window's share of the run.
    void the_scroll_range_covers_the_run_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("page");
        // The maximum is the run's end less the width: 1000 - 100 = 900.
        QTest::newRow("1000 ns run, 100 ns window") << qint64(0) << qint64(1000) << qint64(300) << qint64(400) << 0
                                                     << 900 << 100;
        QTest::newRow("the whole run") << qint64(0) << qint64(1000) << qint64(0) << qint64(1000) << 0 << 0 << 1000;
        // This window ends at 1100, past the run, so the maximum is 1100 - 200 = 900. With the
        // run's end it would be 800, and the bar could not hold the window's own start.
        QTest::newRow("a window past the end") << qint64(0) << qint64(1000) << qint64(900) << qint64(1100) << 0 << 900
                                               << 200;
        QTest::newRow("a window before the start") << qint64(0) << qint64(1000) << qint64(-50) << qint64(150) << 0
                                                   << 800 << 200;
        QTest::newRow("a window wider than the run") << qint64(0) << qint64(1000) << qint64(-150) << qint64(1150)
                                                     << 0 << 0 << 1300;
        QTest::newRow("nothing simulated") << qint64(0) << qint64(0) << qint64(0) << qint64(100) << 0 << 0 << 100;
        QTest::newRow("a run to the end of 32 bits") << qint64(0) << qint64(2147483647) << qint64(0) << qint64(100)
                                                     << 0 << 2147483547 << 100;
        // The page is an int, so a width of 4000000000 is held to the largest one. The sums before
        // that need 64 bits.
        QTest::newRow("window wider than an int") << qint64(0) << qint64(1000) << qint64(0) << qint64(4000000000)
                                                  << 0 << 0 << 2147483647;
    }
    void the_scroll_range_covers_the_run()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, page);
        // The expected range stands in parentheses of its own because the preprocessor would
        // otherwise split the macro's arguments at the commas inside the braces.
        QCOMPARE(time_window::scroll_range(first, last, {start, end}),
                 (time_window::ScrollRange{minimum, maximum, page}));
    }
};

// The class with `Q_OBJECT` is defined in a source file, so moc's output has to be included after
// it, at the end.
TAVRION_GUI_APPLESS_TEST_MAIN(SignalAnalyzerRulesTest)
#include "SignalAnalyzerRulesTest.moc"
