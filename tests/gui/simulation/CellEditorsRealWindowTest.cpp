// Every cell of the test-sequence editor that can refuse a typed text, typed
// into in the editor docked in the shown main window on a real display, and
// left as a user leaves a cell: Return, Tab, a click elsewhere, a click on
// another cell of the same table, or Escape. A refused text is never taken:
// its box comes once, after the editor's event, and is closed with Return as
// a user closes it; the program goes on with the typed text still in the
// cell's editor and the sequence as it was. Escape drops the text without a
// word.

#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SequenceEditorFixture.h"
#include "Support/TableInput.h"

#include "TestSequence/TestSequence.h"
#include "app/GuiApp.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/CoreModel.h"
#include "simulation/TestSequenceEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

namespace {

using Fixture = SequenceEditorFixture;

const QByteArray circuit = "Pin Input b c d\n"
                           "Port Input 2 a\n"
                           "Pin Output y\n"
                           "Unit And g\n"
                           "Unit Inv h\n"
                           "Net nb b g.a\n"
                           "Net nc c g.b\n"
                           "Net ny g.out y\n";

// Grid columns: 0 time, 1 b, 2 c, 3 delta time, 4 y, 5 comment. Each side
// table has a second row, for a click on another cell; g has two override
// lines.
const QByteArray sequence_text = "g(delay=5)\n"
                                 "h(delay=3)\n"
                                 "g(delay=7)\n"
                                 "a = LH\n"
                                 "d = H\n"
                                 "time b c ==(dT)=> y\n"
                                 "0 L L 10 L\n"
                                 "100 H H 10 H\n"
                                 "200 L H 10 L\n"
                                 "300 H L 10 L\n";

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

// Opens the cell's editor with a double click, as a user does, with the
// cell's own text selected to be typed over; null when none opened (the test
// has failed then).
void open_editor_on(QTableView& cells, const QModelIndex& cell, QLineEdit*& line)
{
    line = nullptr;
    QVERIFY(QTest::qWaitForWindowExposed(&cells));
    QTRY_VERIFY(cells.viewport()->rect().contains(centre_of(cells, cell)));
    double_click_cell(cells, cell);
    QLineEdit* opened = editor_on(cells, cell);
    QVERIFY(opened);
    QTRY_VERIFY(opened->hasFocus());
    QTest::keyClick(opened, Qt::Key_A, Qt::ControlModifier);
    line = opened;
}

// The cell of the row in the column of that caption.
QModelIndex cell_named(const QTableView& view, int row, const QString& caption)
{
    const QAbstractItemModel& model = *view.model();
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == caption)
            return model.index(row, column);
    return {};
}

bool any_editor_open(const QTableView& view)
{
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            if (view.indexWidget(model.index(row, column)))
                return true;
    return false;
}

void trigger(const char* action)
{
    auto* found = GuiApp::instance()->get_main_window()->findChild<QAction*>(action);
    QVERIFY2(found, action);
    found->trigger();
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
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("leave");
        struct Cell {
            const char* name;
            const char* view;
            int row;
            int column;
            const char* typed;
            const char* title;
            const char* why;
        };
        const Cell cells[] = {
            {"time out of range", "vector_view", 1, 0, "3 s", "Time Out of Range", "is not between 0 ns"},
            {"time no time", "vector_view", 1, 0, "abc", "Invalid Time", "'abc' is not a time."},
            {"time of blanks", "vector_view", 1, 0, "    ", "Invalid Time", "'    ' is not a time."},
            {"time of a fraction", "vector_view", 1, 0, "1.9999 ns", "Invalid Time",
             "It holds a fraction of a nanosecond"},
            {"delta time of a comma", "vector_view", 1, 3, "1,500 ns", "Invalid Time", "'1,500 ns' is not a time."},
            {"delta time beyond 32 bits", "vector_view", 1, 3, "99999999999", "Time Out of Range",
             "is not between 0 ns"},
            {"delta time no time", "vector_view", 1, 3, "%", "Invalid Time", "'%' is not a time."},
            {"delta time of blanks", "vector_view", 1, 3, "  ", "Invalid Time", "'  ' is not a time."},
            {"input too wide", "vector_view", 1, 1, "HL", "Invalid Value", "Type one level L, H, u or z per bit"},
            {"expected value too wide", "vector_view", 1, 4, "HHH", "Invalid Value",
             "Type one level L, H, u, z or x per bit"},
            {"static port path", "port_assign_view", 0, 0, "nosuch", "Signal Add Error",
             "There is no port 'nosuch' in the circuit."},
            {"static port output", "port_assign_view", 0, 0, "y", "Signal Add Error",
             "Can't use an output to drive the value of an internal net (port 'y')"},
            {"static port value", "port_assign_view", 0, 1, "HLH", "Invalid Value",
             "Type one level L, H, u, z, p or n per bit"},
            {"override value", "component_options_view", 0, 2, "1,2", "Parameter Value Error",
             "The value '1,2' cannot be written"},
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
                    << (leave == Leave::escape ? QString() : QString(cell.title)) << QString(cell.why) << int(leave);
            }
    }
    void a_refused_text_stays_in_its_editor()
    {
        QFETCH(QString, view);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, why);
        QFETCH(int, leave);
        Fixture loaded(circuit, sequence_text);
        GuiApp::instance()->get_test_sequence_editor()->show();
        QTableView& cells = table(view);
        const QModelIndex cell = cells.model()->index(row, column);
        const QString before = cell.data().toString();
        const std::string saved = Fixture::sequence().vector(1).comment_text();

        QLineEdit* line = nullptr;
        open_editor_on(cells, cell, line);
        QVERIFY(line);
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
            QVERIFY(other.isValid());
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
        if (!title.isEmpty()) {
            QCOMPARE(answers.seen()[0].title, title);
            QVERIFY2(answers.seen()[0].text.contains(why), qPrintable(answers.seen()[0].text));
        }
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

    // An edit of the circuit that the sequence follows, its undo and its
    // redo show the tables anew while a refused text waits in its editor: the
    // text comes back on its cell wherever the cell went (on its own row
    // where rows share a name), goes only with the cell, and is neither taken
    // nor refused again. In the editor that comes back, the key of Undo
    // first gives the cell its own text, in one step, and then reaches the
    // edit, as the key of Redo does at once.
    void a_refused_text_outlasts_an_edit_of_the_circuit_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("steps");
        // Where the text is after each step: the row and the column's
        // caption of its cell, and what its editor holds where that is not
        // the typed text ("-" for no editor); empty where its cell went.
        QTest::addColumn<QStringList>("places");
        const QStringList undone{"undo", "redo"};
        QTest::newRow("grid, a column before it goes")
            << "vector_view" << 1 << 2 << "HL" << QStringList{"delete b"} + undone << QStringList{"1 c", "1 c", "1 c"};
        QTest::newRow("grid, its column renamed") << "vector_view" << 1 << 2 << "HL" << QStringList{"rename c"} + undone
                                                  << QStringList{"1 c2", "1 c", "1 c2"};
        QTest::newRow("grid, its column goes")
            << "vector_view" << 1 << 2 << "HL" << QStringList{"delete c"} + undone << QStringList{"", "", ""};
        QTest::newRow("grid, the second of two rows of one time")
            << "vector_view" << 3 << 2 << "HL" << QStringList{"delete b"} + undone << QStringList{"3 c", "3 c", "3 c"};
        QTest::newRow("grid, the keys of Undo and Redo")
            << "vector_view" << 1 << 2 << "HL"
            << QStringList{"rename c", "undo", "Ctrl+Shift+Z", "Ctrl+Z", "Ctrl+Z"}
            << QStringList{"1 c2", "1 c", "1 c2", "1 c2 H", "1 c -"};
        QTest::newRow("grid, the key of Undo after Undo")
            << "vector_view" << 1 << 2 << "HL" << QStringList{"delete b", "rename c", "undo", "Ctrl+Z", "Ctrl+Z"}
            << QStringList{"1 c", "1 c2", "1 c", "1 c H", "1 b -"};
        QTest::newRow("static ports, a row before it goes") << "port_assign_view" << 1 << 1 << "HLH"
                                                            << QStringList{"delete a"} + undone
                                                            << QStringList{"0 Value", "1 Value", "0 Value"};
        QTest::newRow("static ports, the key of Undo")
            << "port_assign_view" << 1 << 1 << "HLH" << QStringList{"delete a", "Ctrl+Z", "Ctrl+Z"}
            << QStringList{"0 Value", "0 Value H", "1 Value -"};
        QTest::newRow("overrides, the rows of a part before it go")
            << "component_options_view" << 1 << 2 << "1,2" << QStringList{"delete g"} + undone
            << QStringList{"0 Value", "1 Value", "0 Value"};
        QTest::newRow("overrides, the second line of one part")
            << "component_options_view" << 2 << 2 << "1,2" << QStringList{"delete h"} + undone
            << QStringList{"1 Value", "2 Value", "1 Value"};
    }
    void a_refused_text_outlasts_an_edit_of_the_circuit()
    {
        QFETCH(QString, view);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, places);
        Fixture loaded(circuit, sequence_text);
        GuiApp::instance()->get_test_sequence_editor()->show();
        // The last two vectors at one time, as a user may type it (a file
        // cannot hold it).
        QAbstractItemModel& vectors = *Fixture::grid().model();
        QVERIFY(vectors.setData(vectors.index(3, 0), vectors.index(2, 0).data()));
        QTableView& cells = table(view);
        const QModelIndex cell = cells.model()->index(row, column);
        const QString before = cell.data().toString();
        const QString row_name = cells.model()->index(row, 0).data().toString();
        QLineEdit* line = nullptr;
        open_editor_on(cells, cell, line);
        QVERIFY(line);
        QTest::keyClicks(line, typed);
        DialogAnswerer answers;
        answers.act([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(answers.seen().size(), 1);
        QTRY_VERIFY(editor_on(cells, cell));

        QModelIndex kept;
        for (int step = 0; step < steps.size(); ++step) {
            const QString& edit = steps[step];
            const QString name = edit.section(' ', 1);
            if (edit == "undo" || edit == "redo") {
                trigger(edit == "undo" ? "actionUndo" : "actionRedo");
            } else if (edit.startsWith("Ctrl+")) {
                // Typed into the cell's editor, which has the focus.
                QVERIFY(kept.isValid());
                QCOMPARE(QApplication::focusWidget(), editor_on(cells, kept));
                QTest::keyClick(editor_on(cells, kept), Qt::Key_Z,
                                edit.contains("Shift") ? Qt::ControlModifier | Qt::ShiftModifier
                                                       : Qt::KeyboardModifiers(Qt::ControlModifier));
            } else if (edit.startsWith("rename")) {
                canvas_lookup::port(qPrintable(name)).start_rename();
                canvas_lookup::commit_rename(name + "2");
            } else {
                SelectableObject& item = name == "g" || name == "h"
                                             ? static_cast<SelectableObject&>(canvas_lookup::node(qPrintable(name)))
                                             : canvas_lookup::port(qPrintable(name));
                item.set_selected(true);
                trigger("actionDelete");
            }
            if (places[step].isEmpty()) {
                QTest::qWait(100);
                QVERIFY2(!any_editor_open(cells), qPrintable(edit));
                continue;
            }
            const QStringList place = places[step].split(' ');
            kept = cell_named(cells, place[0].toInt(), place[1]);
            QVERIFY2(kept.isValid(), qPrintable(edit));
            QCOMPARE(cells.model()->index(kept.row(), 0).data().toString(), row_name);
            const QString text = place.value(2, typed);
            if (text == "-") {
                QTest::qWait(100);
                QVERIFY2(!any_editor_open(cells), qPrintable(edit));
                continue;
            }
            QTRY_VERIFY2(editor_on(cells, kept), qPrintable(edit));
            QCOMPARE(editor_on(cells, kept)->text(), text);
            QCOMPARE(cells.currentIndex(), kept);
            QTRY_COMPARE(QApplication::focusWidget(), editor_on(cells, kept));
        }
        if (kept.isValid() && editor_on(cells, kept)) {
            QTest::keyClick(editor_on(cells, kept), Qt::Key_Escape);
            QTRY_VERIFY(!editor_on(cells, kept));
            QCOMPARE(kept.data().toString(), before);
        }
        // The text was never taken, nor refused again.
        QCOMPARE(answers.seen().size(), 1);
    }

    // A level key with Ctrl, Alt or Meta on a selected cell of the grid or of
    // the static ports is a shortcut, not a level: the value stays, and the
    // user's undo key undoes the edit of the circuit before it, or nothing.
    // A bare and a shifted letter still set the level.
    void keys_with_a_modifier_are_no_levels_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("edit_first");
        QTest::addColumn<bool>("sets");
        const int ctrl = Qt::ControlModifier;
        const struct {
            const char* name;
            Qt::Key key;
            int modifiers;
            bool edit_first = true;
        } keys[] = {
            {"Ctrl+Z", Qt::Key_Z, ctrl},
            {"Ctrl+Z, nothing to undo", Qt::Key_Z, ctrl, false},
            {"Ctrl+L", Qt::Key_L, ctrl},
            {"Ctrl+U", Qt::Key_U, ctrl},
            {"Ctrl+X", Qt::Key_X, ctrl},
            {"Ctrl+Space", Qt::Key_Space, ctrl},
            {"Ctrl+Shift+H", Qt::Key_H, ctrl | Qt::ShiftModifier},
            {"Alt+H", Qt::Key_H, Qt::AltModifier},
            {"Alt+Z", Qt::Key_Z, Qt::AltModifier},
            {"Meta+L", Qt::Key_L, Qt::MetaModifier},
            {"h", Qt::Key_H, Qt::NoModifier},
            {"Shift+H", Qt::Key_H, Qt::ShiftModifier},
        };
        for (const char* view : {"vector_view", "port_assign_view"})
            for (const auto& key : keys)
                QTest::addRow("%s, %s", view, key.name)
                    << view << int(key.key) << key.modifiers << key.edit_first
                    << ((key.modifiers & ~Qt::ShiftModifier) == 0);
    }
    void keys_with_a_modifier_are_no_levels()
    {
        QFETCH(QString, view);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, edit_first);
        QFETCH(bool, sets);
        Fixture loaded(circuit, sequence_text);
        GuiApp::instance()->get_test_sequence_editor()->show();
        // An edit of the circuit that touches neither cell.
        CoreModel& document = ShownCircuit::document();
        if (edit_first) {
            canvas_lookup::node("h").set_selected(true);
            trigger("actionDelete");
        }
        QCOMPARE(document.can_undo(), edit_first);
        QVERIFY(!document.can_redo());
        // The grid's c of the first vector, or the static port d: a level
        // other than the key's own, so that a key taken as a level shows.
        QTableView& cells = table(view);
        const QModelIndex cell = view == "vector_view" ? cells.model()->index(0, 2) : cells.model()->index(1, 1);
        const QString before = key == Qt::Key_L ? "H" : "L";
        QVERIFY(cells.model()->setData(cell, before));
        QVERIFY(QTest::qWaitForWindowExposed(&cells));
        QTest::mouseClick(cells.viewport(), Qt::LeftButton, Qt::NoModifier, centre_of(cells, cell));
        QTRY_VERIFY(cells.hasFocus());
        QCOMPARE(cells.currentIndex(), cell);

        QTest::keyClick(&cells, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(cell.data().toString(), sets ? QString("H") : before);
        // A letter opens no editor; Space goes on to the table, which opens
        // the cell's editor with its own text, as any table does.
        if (key == Qt::Key_Space && !sets) {
            QTRY_VERIFY(any_editor_open(cells));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!any_editor_open(cells));
        QCOMPARE(cell.data().toString(), sets ? QString("H") : before);
        const bool undo_key = key == Qt::Key_Z && modifiers == Qt::ControlModifier;
        QCOMPARE(document.can_redo(), undo_key && edit_first);
    }

    // A refused text left in its editor when the sequence editor was closed
    // (from the menu, or with the dock's own close button, whose press gives
    // the dock the focus first, also once a double click on its title bar
    // made it float), or put behind another tab: that says nothing, and an
    // action that stops at the text shows the editor with the text on its
    // cell before its box says why; the text then has the keyboard focus.
    void a_refused_text_out_of_sight_is_shown_before_its_box_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("action");
        for (const char* away : {"closed", "closed with its button", "closed floating", "behind a tab"})
            for (const char* action : {"actionRun", "actionSave_Test_Sequence", "actionQuit"})
                QTest::addRow("%s, %s", away, action) << away << action;
    }
    void a_refused_text_out_of_sight_is_shown_before_its_box()
    {
        QFETCH(QString, away);
        QFETCH(QString, action);
        Fixture loaded(circuit, sequence_text);
        MainWindow& window = *GuiApp::instance()->get_main_window();
        // The docks as they were, however the row ends, and the window
        // active again: an editor that floated may have had the keyboard,
        // and without a window manager no one gives it to the window once
        // the editor is docked again.
        struct DocksBack {
            MainWindow& window;
            QByteArray state;
            ~DocksBack()
            {
                window.restoreState(state);
                window.activateWindow();
                (void)QTest::qWaitForWindowActive(&window);
            }
        } const docks_back{window, window.saveState()};
        TestSequenceEditor& editor = *GuiApp::instance()->get_test_sequence_editor();
        editor.show();
        QTableView& cells = table("vector_view");
        const QModelIndex cell = cells.model()->index(1, 2);
        QLineEdit* line = nullptr;
        open_editor_on(cells, cell, line);
        QVERIFY(line);
        QTest::keyClicks(line, "HL");
        DialogAnswerer answers;
        bool in_sight = false;
        const auto look_and_close = [&](QWidget& box) {
            const QLineEdit* shown = editor_on(cells, cell);
            in_sight = shown && !shown->visibleRegion().isEmpty() && shown->text() == "HL" &&
                       cells.viewport()->rect().contains(cells.visualRect(cell));
            QTest::keyClick(&box, Qt::Key_Return);
        };
        answers.act(look_and_close);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(answers.seen().size(), 1);
        QVERIFY(in_sight);

        if (away == "closed") {
            trigger("actionEdit_Test_Sequence");
            QVERIFY(editor.isHidden());
        } else if (away == "closed with its button" || away == "closed floating") {
            if (away == "closed floating") {
                // A double click on its title bar.
                QTest::mouseDClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(60, 8));
                QVERIFY(editor.isFloating());
                QVERIFY(QTest::qWaitForWindowExposed(&editor));
            }
            auto* button = editor.findChild<QAbstractButton*>("qt_dockwidget_closebutton");
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(editor.isHidden());
        } else {
            QDockWidget& log = *GuiApp::instance()->get_log_window();
            log.setFloating(false);
            log.show();
            window.tabifyDockWidget(&editor, &log);
            log.raise();
            QVERIFY(line->visibleRegion().isEmpty());
        }
        QTest::qWait(100);
        QCOMPARE(answers.seen().size(), 1);
        in_sight = false;
        answers.act(look_and_close);
        trigger(qPrintable(action));
        QTRY_COMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].title, answers.seen()[0].title);
        QVERIFY(in_sight);
        QVERIFY(window.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), editor_on(cells, cell));
        QTest::keyClick(editor_on(cells, cell), Qt::Key_Escape);
        QTRY_VERIFY(!editor_on(cells, cell));
        QVERIFY(!Fixture::editor().is_modified());
    }

    // A text of any length, pasted into a cell that refuses it: the box
    // quotes its start and still says why, every word of it within the box,
    // and the box stays well short of the widest a message box grows to.
    void a_long_refused_text_leaves_the_reason_in_sight_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("why");
        QTest::newRow("time") << "vector_view" << 1 << 0 << QString(5000, 'k') << "'kkkkkkkkkk"
                              << "is not a time.";
        QTest::newRow("input") << "vector_view" << 1 << 1 << QString(5000, 'H') << "'HHHHHHHHHH"
                               << "which is 1 bit wide.";
        QTest::newRow("static port path") << "port_assign_view" << 0 << 0 << QString(5000, 'p') << "'pppppppppp"
                                          << "in the circuit.";
        // Its control byte made visible first.
        QTest::newRow("override value") << "component_options_view" << 0 << 2
                                        << "\x1b" + QString("1,").repeated(2500) << "'\\x1b1,1,1,"
                                        << "cannot be written into a test sequence file";
    }
    void a_long_refused_text_leaves_the_reason_in_sight()
    {
        QFETCH(QString, view);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, start);
        QFETCH(QString, why);
        Fixture loaded(circuit, sequence_text);
        GuiApp::instance()->get_test_sequence_editor()->show();
        QTableView& cells = table(view);
        const QModelIndex cell = cells.model()->index(row, column);
        QLineEdit* line = nullptr;
        open_editor_on(cells, cell, line);
        QVERIFY(line);
        line->insert(typed);

        int box_width = 0;
        int screen_width = 0;
        QString shown;
        QStringList cut_words;
        DialogAnswerer answers;
        answers.act([&](QWidget& box) {
            box_width = box.width();
            screen_width = box.screen()->availableGeometry().width();
            if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                shown = label->text();
                const QFontMetrics metrics(label->font());
                for (const QString& word : shown.split(u' ', Qt::SkipEmptyParts))
                    if (metrics.horizontalAdvance(word) > label->contentsRect().width())
                        cut_words << word;
            }
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(answers.seen().size(), 1);
        QTRY_VERIFY(editor_on(cells, cell));
        const QString kept = editor_on(cells, cell)->text();
        QTest::keyClick(editor_on(cells, cell), Qt::Key_Escape);
        QTRY_VERIFY(!editor_on(cells, cell));

        QCOMPARE(kept, typed);
        QVERIFY(!Fixture::editor().is_modified());
        QVERIFY2(shown.contains(start), qPrintable(shown.left(300)));
        QVERIFY2(shown.contains(why), qPrintable(shown.left(300)));
        QVERIFY2(shown.size() < 400, qPrintable(shown.left(300)));
        QVERIFY2(cut_words.isEmpty(), qPrintable(cut_words.join(u' ').left(300)));
        QVERIFY2(box_width < 800 && box_width < screen_width, qPrintable(QString::number(box_width)));
    }
};

TAVRION_GUI_APP_TEST_MAIN(CellEditorsRealWindowTest)
#include "CellEditorsRealWindowTest.moc"
