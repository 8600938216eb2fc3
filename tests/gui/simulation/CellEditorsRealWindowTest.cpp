// Every cell of the test-sequence editor that can refuse a typed text, typed
// into in the editor docked in the shown main window on a real display, and
// left as a user leaves a cell: Return, Tab, a click elsewhere, a click on
// another cell of the same table, or Escape. A refused text is never taken:
// its box comes once, after the editor's event, and is closed with Return as
// a user closes it; the program goes on with the typed text still in the
// cell's editor and the sequence as it was. Escape drops the text without a
// word.

#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SequenceEditorFixture.h"
#include "Support/TableInput.h"

#include "TestSequence/TestSequence.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "simulation/TestSequenceEditor.h"

#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

namespace {

using Fixture = SequenceEditorFixture;

const QByteArray circuit = "Pin Input b c\n"
                           "Port Input 2 a\n"
                           "Pin Output y\n"
                           "Unit And g\n"
                           "Net nb b g.a\n"
                           "Net nc c g.b\n"
                           "Net ny g.out y\n";

// Grid columns: 0 time, 1 b, 2 c, 3 delta time, 4 y, 5 comment.
const QByteArray sequence_text = "g(delay=5)\n"
                                 "a = LH\n"
                                 "time b c ==(dT)=> y\n"
                                 "0 L L 10 L\n"
                                 "100 H H 10 H\n"
                                 "200 L H 10 L\n";

enum class Leave { return_key, tab, click_elsewhere, click_another_cell, escape };

QTableView& table(const QString& name)
{
    return Fixture::widget<QTableView>(name.toLatin1().constData());
}

QPoint centre_of(const QTableView& view, const QModelIndex& cell)
{
    return view.visualRect(cell).center();
}

// The typed text in the editor open on the cell, or null.
QLineEdit* editor_on(const QTableView& view, const QModelIndex& cell)
{
    return qobject_cast<QLineEdit*>(view.indexWidget(cell));
}

} // namespace

class CellEditorsRealWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MainWindow& window = *GuiApp::instance()->get_main_window();
        window.resize(1400, 800);
        window.move(0, 0);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void a_refused_text_stays_in_its_editor_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("leave");
        struct Cell {
            const char* name;
            const char* view;
            int row;
            int column;
            const char* typed;
            const char* title;
        };
        const Cell cells[] = {
            {"time out of range", "vector_view", 1, 0, "3 s", "Time Out of Range"},
            {"time no time", "vector_view", 1, 0, "abc", "Invalid Time"},
            {"delta time beyond 32 bits", "vector_view", 1, 3, "99999999999", "Time Out of Range"},
            {"delta time no time", "vector_view", 1, 3, "%", "Invalid Time"},
            {"input too wide", "vector_view", 1, 1, "HL", "Invalid Value"},
            {"expected value too wide", "vector_view", 1, 4, "HHH", "Invalid Value"},
            {"static port path", "port_assign_view", 0, 0, "nosuch", "Signal Add Error"},
            {"static port value", "port_assign_view", 0, 1, "HLH", "Invalid Value"},
            {"override value", "component_options_view", 0, 2, "1,2", "Parameter Value Error"},
        };
        const std::pair<const char*, Leave> ways[] = {
            {"Return", Leave::return_key},
            {"Tab", Leave::tab},
            {"click elsewhere", Leave::click_elsewhere},
            {"click on another cell", Leave::click_another_cell},
            {"Escape", Leave::escape},
        };
        for (const Cell& cell : cells)
            for (const auto& [way, leave] : ways) {
                QTest::addRow("%s, %s", cell.name, way)
                    << QString(cell.view) << cell.row << cell.column << QString(cell.typed)
                    << (leave == Leave::escape ? QString() : QString(cell.title)) << int(leave);
            }
    }
    void a_refused_text_stays_in_its_editor()
    {
        QFETCH(QString, view);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(int, leave);
        Fixture loaded(circuit, sequence_text);
        GuiApp::instance()->get_test_sequence_editor()->show();
        QTableView& cells = table(view);
        const QModelIndex cell = cells.model()->index(row, column);
        const QString before = cell.data().toString();
        const std::string saved = Fixture::sequence().vector(1).comment_text();

        QVERIFY(QTest::qWaitForWindowExposed(&cells));
        QTRY_VERIFY(cells.viewport()->rect().contains(centre_of(cells, cell)));
        double_click_cell(cells, cell);
        QLineEdit* line = editor_on(cells, cell);
        QVERIFY(line);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), typed);

        DialogAnswerer answers;
        if (!title.isEmpty())
            answers.act([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
        switch (Leave(leave)) {
        case Leave::return_key:
            QTest::keyClick(line, Qt::Key_Return);
            break;
        case Leave::tab:
            QTest::keyClick(line, Qt::Key_Tab);
            break;
        case Leave::click_elsewhere: {
            auto& description = Fixture::widget<QTextEdit>("desc_edit");
            QTest::mouseClick(description.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            break;
        }
        case Leave::click_another_cell: {
            const QModelIndex other = cells.model()->index(row == 0 ? 1 : 0, column == 0 ? 1 : 0);
            QTest::mouseClick(cells.viewport(), Qt::LeftButton, Qt::NoModifier, centre_of(cells, other));
            break;
        }
        case Leave::escape:
            QTest::keyClick(line, Qt::Key_Escape);
            break;
        }

        QTRY_COMPARE(answers.seen().size(), title.isEmpty() ? 0 : 1);
        // Nothing comes after: no second box, no late close.
        QTest::qWait(100);
        QCOMPARE(answers.seen().size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty())
            QCOMPARE(answers.seen()[0].title, title);
        QCOMPARE(cell.data().toString(), before);
        QCOMPARE(Fixture::sequence().vector(1).comment_text(), saved);
        QVERIFY(!Fixture::editor().is_modified());
        if (title.isEmpty()) {
            QVERIFY(!editor_on(cells, cell));
            return;
        }
        // The editor holds the typed text, where the user can put it right.
        QTRY_VERIFY(editor_on(cells, cell));
        QCOMPARE(editor_on(cells, cell)->text(), typed);
        QCOMPARE(cells.currentIndex(), cell);
        QTest::keyClick(editor_on(cells, cell), Qt::Key_Escape);
        QTRY_VERIFY(!editor_on(cells, cell));
        QCOMPARE(cell.data().toString(), before);
        QVERIFY(!Fixture::editor().is_modified());
    }
};

TAVRION_GUI_APP_TEST_MAIN(CellEditorsRealWindowTest)
#include "CellEditorsRealWindowTest.moc"
