/*
 * Feeds the log window through log_message and write_diagnostic, partly from a worker thread, and
 * reads the result back from the document of its text view. A line may reach the view after the
 * call that logged it has returned, so the tests poll for the text with QTRY_COMPARE before they
 * look at colours, order or visibility. Each test builds its own LogWindow, but the sink for
 * library diagnostics is shared by the whole process and belongs to the window created last.
 */
#include "Support/TestMain.h"
#include "app/LogWindow.h"

#include "DiagnosticOutput.h"
#include "common/MetaTypes.h"

#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <memory>
#include <string>

namespace {

QTextEdit* view_of(LogWindow& window)
{
    return window.findChild<QTextEdit*>(QStringLiteral("text_widget"));
}

// An empty document still has one text block, so this returns a list with one empty string for it,
// not an empty list.
QStringList lines_of(LogWindow& window)
{
    QStringList lines;
    for (QTextBlock block = view_of(window)->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Looks at the first fragment of the line, counted from 0. The line must exist and have text,
// since an empty block has no fragment to take a colour from.
QColor colour_of_line(LogWindow& window, int line)
{
    const QTextBlock block = view_of(window)->document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().foreground().color();
}

// Runs `work` on a thread of its own and waits for it.
void run_on_worker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    // The wait blocks the main thread without running its event loop. What the worker queued for
    // the main thread is handled later, when the test polls.
    QVERIFY(worker->wait(60000));
}

} // namespace

class LogWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt carries a program's own type through a queued connection once it is registered, so this
    // runs before the first line is logged.
    void initTestCase() { register_meta_types(); }

    void the_form_is_as_designed()
    {
        LogWindow window(nullptr);
        QCOMPARE(window.objectName(), QStringLiteral("LogWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Log"));
        QCOMPARE(window.size(), QSize(1026, 233));
        QVERIFY(view_of(window)->isReadOnly());
        QVERIFY(!view_of(window)->document()->isUndoRedoEnabled());
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("clear_button"))->text(), QStringLiteral("Clear"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("close_button"))->text(), QStringLiteral("Close"));
    }

    void levels_colour_the_line_and_warnings_show_the_dock_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("shown");
        QTest::newRow("info") << 0 << QColor(Qt::black) << false;
        QTest::newRow("warning") << 1 << QColor(Qt::darkYellow) << true;
        QTest::newRow("error") << 2 << QColor(Qt::red) << true;
        // Level 7 is none of the three levels named in these tests: it is shown in blue and leaves
        // the window hidden.
        QTest::newRow("level 7") << 7 << QColor(Qt::blue) << false;
    }

    void levels_colour_the_line_and_warnings_show_the_dock()
    {
        QFETCH(int, level);
        QFETCH(QColor, colour);
        QFETCH(bool, shown);
        LogWindow window(nullptr);
        QVERIFY(window.isHidden());
        window.log_message(static_cast<LogLevel>(level), "line at level %d", level);
        QTRY_COMPARE(lines_of(window), QStringList{QStringLiteral("line at level %1").arg(level)});
        QCOMPARE(colour_of_line(window, 0), colour);
        QCOMPARE(window.isVisible(), shown);
    }

    void lines_from_a_worker_keep_their_order_and_a_warning_shows_the_dock()
    {
        LogWindow window(nullptr);
        run_on_worker([&window] {
            for (int i = 0; i < 1000; ++i)
                window.log_message(LogLevel::Info, "line %d", i);
            window.log_message(LogLevel::Warning, "Net '%s' has one port", "dätä");
        });
        // 1000 info lines and one warning make 1001 blocks, so a blank block before or after the
        // text would fail here.
        QTRY_COMPARE(view_of(window)->document()->blockCount(), 1001);
        const QStringList lines = lines_of(window);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(lines[i], QStringLiteral("line %1").arg(i));
        QCOMPARE(lines.last(), QStringLiteral("Net 'dätä' has one port"));
        QVERIFY(window.isVisible());
    }

    void the_newest_100000_lines_are_kept()
    {
        LogWindow window(nullptr);
        run_on_worker([&window] {
            for (int i = 1; i <= LogWindow::max_lines + 1; ++i)
                window.log_message(LogLevel::Info, "%d", i);
        });
        // Polls for the last text and not for the count: the count already stands at max_lines
        // after 100000 messages, one message too early.
        QTRY_COMPARE_WITH_TIMEOUT(view_of(window)->document()->lastBlock().text(), QStringLiteral("100001"), 60000);
        QCOMPARE(view_of(window)->document()->blockCount(), LogWindow::max_lines);
        QCOMPARE(view_of(window)->document()->firstBlock().text(), QStringLiteral("2"));
    }

    void long_lines_are_cut_at_4095_bytes_on_a_character_boundary()
    {
        LogWindow window(nullptr);
        const std::string plain(5000, 'x');
        // The "ü" takes two bytes in UTF-8, here the 4095th and 4096th. A cut at 4095 bytes would
        // split it, so the whole character goes and 4094 remain.
        const std::string split = std::string(4094, 'y') + "ü after the cut";
        window.log_message(LogLevel::Info, "%s", plain.c_str());
        window.log_message(LogLevel::Info, "%s", split.c_str());
        window.log_message(LogLevel::Info, "%s", "Zähler <b>fett</b>");
        QTRY_COMPARE(view_of(window)->document()->blockCount(), 3);
        const QStringList lines = lines_of(window);
        QCOMPARE(lines[0], QString(4095, QLatin1Char('x')));
        QCOMPARE(lines[1], QString(4094, QLatin1Char('y')));
        // A line is plain text, never markup.
        QCOMPARE(lines[2], QStringLiteral("Zähler <b>fett</b>"));
    }

    void clear_empties_the_view_and_the_next_line_starts_afresh()
    {
        LogWindow window(nullptr);
        window.log_message(LogLevel::Info, "old");
        QTRY_COMPARE(lines_of(window), QStringList{QStringLiteral("old")});
        // Nothing polls between this line and the click, so it may still be waiting when the view
        // is cleared. It must not turn up afterwards.
        window.log_message(LogLevel::Info, "not yet shown");
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("clear_button")), Qt::LeftButton);
        window.log_message(LogLevel::Error, "new");
        QTRY_COMPARE(lines_of(window), QStringList{QStringLiteral("new")});
        QCOMPARE(colour_of_line(window, 0), QColor(Qt::red));
        QCOMPARE(view_of(window)->document()->maximumBlockCount(), LogWindow::max_lines);
    }

    void close_hides_the_dock_and_a_disabled_log_drops_lines()
    {
        LogWindow window(nullptr);
        window.show();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("close_button")), Qt::LeftButton);
        QVERIFY(window.isHidden());
        window.set_enabled(false);
        window.log_message(LogLevel::Error, "dropped");
        // There is no event to poll for when a line must not come, so the event loop gets a short
        // time in which a wrongly kept line would appear.
        QTest::qWait(20);
        QVERIFY(window.isHidden());
        QCOMPARE(view_of(window)->document()->isEmpty(), true);
    }

    void library_diagnostics_arrive_as_warnings_until_the_window_goes()
    {
        {
            LogWindow window(nullptr);
            run_on_worker([] { write_diagnostic("*** WARNING %s:%d: Only one port in Net.\n", "a.ctc", 12); });
            QTRY_COMPARE(lines_of(window), QStringList{QStringLiteral("*** WARNING a.ctc:12: Only one port in Net.")});
            QCOMPARE(colour_of_line(window, 0), QColor(Qt::darkYellow));
            QVERIFY(window.isVisible());
        }
        // Gone with its window: this would reach a deleted window otherwise.
        write_diagnostic("to standard error\n");

        // Only the window that installed the sink removes it.
        auto first = std::make_unique<LogWindow>(nullptr);
        LogWindow second(nullptr);
        // The second window has taken over the sink by now. If the destructor of the first removed
        // it unconditionally, the next diagnostic would not reach the second window and the poll
        // would time out.
        first.reset();
        write_diagnostic("to the newest window\n");
        QTRY_COMPARE(lines_of(second), QStringList{QStringLiteral("to the newest window")});
    }
};

TAVRION_GUI_TEST_MAIN(LogWindowTest)
#include "LogWindowTest.moc"
