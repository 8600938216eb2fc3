/*
 * Checks the model that lists verification mismatches: how it words and styles its cells, which
 * row signals it sends, and how it takes reports from a worker thread. Each test builds its own
 * list, fills it through add() and reads it back through cell(), data() or issue(). Rows reported
 * on the test's own thread are counted straight away, whereas the tests with a worker run the
 * event loop before they count.
 */
#include "Support/TestMain.h"
#include "TestSequence/TestVectorField.h"
#include "document/VerificationIssueList.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QtTest>

#include <string>
#include <thread>

namespace {

// Reports from whichever thread calls it, so workers use it as well. The defaults make a mismatch
// of H against L on port q, for tests that care only about times and rows.
void add(VerificationIssueList& list, int time, const char* port = "q", const char* expected = "H",
         const char* actual = "L")
{
    TestVectorField output;
    output.text = port;
    list.add_issue(time, output, Value(expected, 0), Value(actual, 0));
}

// An invalid variant turns into an empty string here, so a missing cell shows up as a failed text
// comparison.
QString cell(const VerificationIssueList& list, int row, int column, int role = Qt::DisplayRole)
{
    return list.data(list.index(row, column), role).toString();
}

// Stands for the run control: the worker's end reaches it as a queued call,
// posted after the worker's last report.
class RunEnd : public QObject {
    Q_OBJECT
public:
    explicit RunEnd(const VerificationIssueList& list) : _list(list) {}
    // Stays -1 until finished() runs. Zero would not do as the start value, since it is also the
    // count of an empty list.
    int rows_at_end = -1;

public slots:
    void finished() { rows_at_end = _list.count(); }

private:
    const VerificationIssueList& _list;
};

} // namespace

class VerificationIssueListTest : public QObject {
    Q_OBJECT

private slots:
    void cells_show_the_issue_as_the_table_does_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("nanoseconds") << 999 << "H" << "L" << QStringList{"999 ns", "q", "H", "L"};
        QTest::newRow("one microsecond") << 1000 << "L" << "H" << QStringList{"1 us", "q", "L", "H"};
        QTest::newRow("a fraction") << 12500 << "H" << "u" << QStringList{"12.5 us", "q", "H", "u"};
        QTest::newRow("milliseconds") << 3000000 << "H" << "z" << QStringList{"3 ms", "q", "H", "z"};
        // Whole nibbles become hexadecimal digits; the rest stays levels.
        QTest::newRow("a byte in hex") << 5 << "HLHLLLLH" << "HHHHuuuu" << QStringList{"5 ns", "q", "A1", "FU"};
        // The high nibble LLHL becomes 2, while the low nibble uzLH mixes levels and keeps its
        // four letters. In the row above, the uniform nibble uuuu does shrink to one U.
        QTest::newRow("a partly undefined byte")
            << 5 << "LLLLLLLL" << "LLHLuzLH" << QStringList{"5 ns", "q", "00", "2uzLH"};
    }
    void cells_show_the_issue_as_the_table_does()
    {
        QFETCH(int, time);
        QFETCH(QString, expected);
        QFETCH(QString, actual);
        QFETCH(QStringList, cells);
        VerificationIssueList list;
        // The byte arrays from toLatin1() live until the end of this statement, so the pointers
        // stay valid throughout the call.
        add(list, time, "q", expected.toLatin1().constData(), actual.toLatin1().constData());
        QCOMPARE(list.count(), 1);
        for (int column = 0; column < 4; ++column)
            QCOMPARE(cell(list, 0, column), cells[column]);
    }

    void headers_alignment_and_background()
    {
        VerificationIssueList list;
        add(list, 10, "u1.y");
        QCOMPARE(list.columnCount(), 4);
        QStringList titles;
        // Goes one section past the four columns, to check that the extra one has an empty title.
        for (int section = 0; section < 5; ++section)
            titles << list.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{"Time", "Port", "Exptected", "Real", ""}));
        QVERIFY(!list.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!list.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(list.data(list.index(0, column), Qt::TextAlignmentRole).toInt(), 0x104);
            QCOMPARE(list.data(list.index(0, column), Qt::BackgroundRole).value<QBrush>(), QBrush(QColor(0xF0F0F0)));
            QVERIFY(!list.data(list.index(0, column), Qt::ToolTipRole).isValid());
            QVERIFY(!(list.flags(list.index(0, column)) & Qt::ItemIsEditable));
        }
        QCOMPARE(cell(list, 0, 1), QString("u1.y"));
    }

    // Issues are announced one row after the other, and clearing announces
    // only rows that exist.
    void rows_are_appended_in_order_and_cleared()
    {
        VerificationIssueList list;
        // Attached before the first change, so that it checks the model's signals and indexes
        // through every insertion and removal below.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        list.clear();
        QCOMPARE(removed.count(), 0);
        // The same mismatch at two times is two rows.
        for (const int time : {30, 10, 30})
            add(list, time);
        QCOMPARE(inserted.count(), 3);
        // Arguments 1 and 2 of the signal are the first and last new row; both equal k when each
        // report adds exactly one row.
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(inserted[k][1].toInt(), k);
            QCOMPARE(inserted[k][2].toInt(), k);
        }
        // Row 1 keeps the 10 ns issue although row 0 has 30 ns: rows follow the order of reports,
        // not of times.
        QCOMPARE(cell(list, 1, 0), QString("10 ns"));
        QCOMPARE(list.issue(2).time, 30);
        list.clear();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 0);
        QCOMPARE(removed[0][2].toInt(), 2);
        QCOMPARE(list.rowCount(), 0);
        list.clear();
        QCOMPARE(removed.count(), 1);
    }

    // A worker reports from its own thread and then ends; its end, queued
    // after the last report, finds every issue in the list, in report order.
    void issues_from_another_thread_are_all_in_before_the_run_ends()
    {
        VerificationIssueList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RunEnd end(list);
        constexpr int reports = 20000;
        std::thread worker([&] {
            for (int i = 0; i < reports; ++i)
                add(list, i, ("out" + std::to_string(i % 7)).c_str());
            // Queued, so that finished() runs on the test's thread, where the object lives, and
            // takes its place behind events posted earlier.
            QMetaObject::invokeMethod(&end, "finished", Qt::QueuedConnection);
        });
        QTRY_VERIFY_WITH_TIMEOUT(end.rows_at_end >= 0, 20000);
        worker.join();
        // Compares the count taken inside finished(), not the present one, so an issue arriving
        // after the run's end would fail here.
        QCOMPARE(end.rows_at_end, reports);
        for (int i = 0; i < reports; ++i) {
            QCOMPARE(list.issue(i).time, i);
            QCOMPARE(list.issue(i).port_name, "out" + std::to_string(i % 7));
        }
    }

    // A list cleared while issues are still on their way keeps none of them.
    void clearing_drops_issues_not_yet_taken()
    {
        VerificationIssueList list;
        std::thread worker([&] { add(list, 1); });
        // Joining without running the event loop makes sure the report was made before clear().
        worker.join();
        list.clear();
        // Delivers whatever the worker may have left queued; an issue that outlived clear() would
        // appear now.
        QCoreApplication::processEvents();
        QCOMPARE(list.count(), 0);
        add(list, 2);
        QCOMPARE(list.count(), 1);
    }
};

TAVRION_GUI_TEST_MAIN(VerificationIssueListTest)
#include "VerificationIssueListTest.moc"
