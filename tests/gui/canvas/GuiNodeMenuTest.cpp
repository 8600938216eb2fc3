/*
 * Opens the context menu of nodes, picks entries and checks what they do to the circuit, the
 * canvas, the tool windows and the exported files. The usual path is circuit text opened by
 * ShownCircuit, a node looked up by name, answers queued in a DialogAnswerer, then the menu; the
 * answers must be queued first, since menu and dialogs are answered while the call that opens them
 * is still running. What was shown is read from seen() afterwards, in the order of appearance. The
 * document outlasts a single test, so tests that set its end time put it back to 0.
 */
#include "Support/CanvasLookup.h"
#include "Support/CanvasFixture.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "ParaMap.h"
#include "TestSequence/TestSequence.h"
#include "Value.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiIconNode.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiPort.h"
#include "app/MainWindow.h"
#include "tools/MemoryViewer.h"
#include "tools/PldInspectionWindow.h"

#include <QAbstractButton>
#include <QTableWidget>
#include <QtTest>

#include <map>

namespace {

using canvas_lookup::node;

// Starts from the bounding rectangle instead of fixed offsets, so it serves boxes and gate symbols
// of any size. The result is in scene coordinates and stays right when the view scrolls.
QPointF inside(const GuiNode& n)
{
    return n.mapToScene(n.boundingRect().center() + QPointF(0, 8));
}

// The menu the node shows, answered by dismissing it.
DialogAnswerer::Seen menu_of(const char* name)
{
    const QPointF on = inside(node(name));
    canvas_input::show_around(on);
    DialogAnswerer answers;
    answers.dismiss();
    canvas_input::context_menu(on);
    // value(0) gives an empty record if no menu appeared, so the caller's comparison fails instead
    // of reading past the end of the list.
    return answers.seen().value(0);
}

// The menu of the node, for answers queued beforehand.
void open_menu_of(const char* name)
{
    const QPointF on = inside(node(name));
    canvas_input::show_around(on);
    canvas_input::context_menu(on);
}

// The places are relative to the node and keyed by the shown port name. They can thus be compared
// between the ports of an old part and those of its replacement, which are different objects.
std::map<std::string, QPointF> port_places(const GuiNode& n)
{
    std::map<std::string, QPointF> places;
    for (const GuiPort* item : n.port_items())
        places[item->display_name()] = n.mapFromScene(item->scenePos());
    return places;
}

// The entries every node shows, in menu order, with "|" for a separator. Entries that do not apply
// are greyed and not left out, so the tests compare this list as it is and append what a kind of
// node adds.
const QStringList common_entries{"Edit parameters...", "|", "Export Circuit...", "|", "Export Test Sequence...", "|",
                                 "Rename", "|", "Unlock", "Lock", "|", "Flip horizontal", "|", "Add comment"};

} // namespace

class GuiNodeMenuTest : public QObject {
    Q_OBJECT
private slots:
    // extra is what follows the common entries; enabled is the part of the whole menu that can be
    // chosen, in menu order. An entry missing from enabled is still expected to be shown.
    void the_menu_follows_the_kind_of_node_data()
    {
        QTest::addColumn<QByteArray>("circuit");
        QTest::addColumn<int>("end_time");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("box") << QByteArray("Unit 74LS04 u\n") << 0 << QStringList()
                             << QStringList{"Edit parameters...", "Rename", "Add comment"};
        QTest::newRow("box after a run")
            << QByteArray("Unit 74LS04 u\n") << 100 << QStringList()
            << QStringList{"Edit parameters...", "Export Test Sequence...", "Rename", "Add comment"};
        // An end time of 1 counts like no run at all, so the test sequence export stays greyed;
        // the row above has it enabled at 100.
        QTest::newRow("a run of one nanosecond") << QByteArray("Unit 74LS04 u\n") << 1 << QStringList()
                                                 << QStringList{"Edit parameters...", "Rename", "Add comment"};
        // Only the gate symbol can be flipped; the box rows have that entry greyed.
        QTest::newRow("gate symbol") << QByteArray("Unit And u\n") << 0 << QStringList()
                                     << QStringList{"Edit parameters...", "Rename", "Flip horizontal", "Add comment"};
        // The comment line above a unit belongs to that unit, so there is nothing left to add.
        QTest::newRow("commented") << QByteArray("# a note\nUnit 74LS04 u\n") << 0 << QStringList()
                                   << QStringList{"Edit parameters...", "Rename"};
        // A sub-circuit has no parameters to edit but can be exported and entered. Of the lock
        // pair only Unlock can be chosen at first.
        QTest::newRow("local sub-circuit")
            << QByteArray("Circuit S {\nPin Input a\n}\nUnit S u\n") << 0
            << QStringList{"|", "Enter Sub-Circuit..."}
            << QStringList{"Export Circuit...", "Rename", "Unlock", "Add comment", "Enter Sub-Circuit..."};
        QTest::newRow("memory") << QByteArray("Unit HM62256B u\n") << 0 << QStringList{"|", "Inspect Memory..."}
                                << QStringList{"Edit parameters...", "Rename", "Add comment", "Inspect Memory..."};
        QTest::newRow("PLD") << QByteArray("Unit ATF22V10C u\n") << 0
                             << QStringList{"|", "Edit Logic...", "Inspect Internals..."}
                             << QStringList{"Edit parameters...", "Rename", "Add comment", "Edit Logic...",
                                            "Inspect Internals..."};
    }

    void the_menu_follows_the_kind_of_node()
    {
        QFETCH(QByteArray, circuit);
        QFETCH(int, end_time);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, enabled);
        ShownCircuit shown;
        shown.open(circuit);
        // The end time has to be set after opening and before the menu is built, as it decides
        // whether the test sequence entry is enabled.
        ShownCircuit::document().get_time_keeper().set_end_time(end_time);

        const DialogAnswerer::Seen seen = menu_of("u");

        QCOMPARE(seen.entries, common_entries + extra);
        QCOMPARE(seen.enabled_entries, enabled);
        // Dismissing the menu must clear the flag as well, or the box would keep the fill of an
        // open menu.
        QVERIFY(!node("u").is_menu_open());
        ShownCircuit::document().get_time_keeper().set_end_time(0);
    }

    // Entering replaces what the canvas shows, including the node whose menu is still open. The
    // change is therefore put off until the menu call has returned.
    void entering_a_sub_circuit_from_the_menu_shows_it_once_the_menu_is_gone()
    {
        ShownCircuit shown;
        shown.open("Circuit S {\nPin Input a\nUnit Inv inner\nNet n a inner.in\n}\nUnit S u\n");
        {
            DialogAnswerer answers;
            answers.choose("Enter Sub-Circuit...");
            open_menu_of("u");
        }
        // Right after the choice the document is still at the root; processEvents() then delivers
        // the postponed step.
        QVERIFY(ShownCircuit::document().is_at_root());
        QCoreApplication::processEvents();

        QVERIFY(!ShownCircuit::document().is_at_root());
        // The circuit entered goes by the instance name u, not by the type name S.
        QCOMPARE(ShownCircuit::circuit().get_name(), std::string("u"));
        QVERIFY(ShownCircuit::canvas().find_node("inner"));
    }

    // Inside a sub-circuit loaded from its own file nothing may be changed. The common entries
    // stay visible but greyed, the PLD's edit entry becomes "Show Logic...", and only the entries
    // that look at the part can be chosen.
    void in_a_read_only_circuit_only_views_are_offered()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", "Unit ATF22V10C p\nUnit And g\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        GuiApp::instance()->enter_sub_circuit("u1");

        const DialogAnswerer::Seen pld = menu_of("p");
        QCOMPARE(pld.entries, common_entries + (QStringList{"|", "Show Logic...", "Inspect Internals..."}));
        QCOMPARE(pld.enabled_entries, (QStringList{"Show Logic...", "Inspect Internals..."}));
        // A plain gate has nothing to inspect, so no entry at all is left to choose.
        QCOMPARE(menu_of("g").enabled_entries, QStringList());
    }

    // Goes through the same windows twice: for a memory in the editable root, and for parts inside
    // the read-only u1. Whether a viewer is read-only must follow from the circuit the part was
    // opened in.
    void the_inspection_entries_and_a_double_click_open_their_windows()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", "Unit HM62256B m\nUnit ATF22V10C p\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\nUnit HM62256B ram\n");
        GuiApp& app = *GuiApp::instance();
        {
            DialogAnswerer answers;
            answers.choose("Inspect Memory...");
            open_menu_of("ram");
        }
        // The double click opens a second viewer and does not bring the first one forward, hence
        // the two viewers expected for ram.
        canvas_input::double_click(inside(node("ram")));
        const std::vector<MemoryViewer*> editable = app.memory_viewers("ram");
        QCOMPARE(editable.size(), std::size_t(2));
        QVERIFY(!editable[0]->is_read_only() && !editable[1]->is_read_only());

        app.enter_sub_circuit("u1");
        {
            DialogAnswerer answers;
            answers.choose("Inspect Memory...");
            // Two answers are queued for two menus and used up in order: the first goes to the
            // menu of m, the second to that of p.
            answers.choose("Inspect Internals...");
            open_menu_of("m");
            open_menu_of("p");
        }
        canvas_input::double_click(inside(node("m")));
        // Viewers are found by the path from the root, with the names joined by a dot: m inside u1
        // is u1.m.
        const std::vector<MemoryViewer*> locked = app.memory_viewers("u1.m");
        QCOMPARE(locked.size(), std::size_t(2));
        QVERIFY(locked[0]->is_read_only() && locked[1]->is_read_only());
        const QList<PldInspectionWindow*> inspections =
            app.get_main_window()->findChildren<PldInspectionWindow*>();
        QCOMPARE(inspections.size(), 1);
        QCOMPARE(inspections.front()->device_path(), std::string("u1.p"));
        QVERIFY(inspections.front()->isVisible());
        app.close_pld_inspection(inspections.front()->device());
        for (const std::vector<MemoryViewer*>* viewers : {&editable, &locked})
            for (MemoryViewer* viewer : *viewers)
                viewer->close();
        // Closed windows are deleted by a posted event. Delivering it here removes them while the
        // circuit they belong to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The lock belongs to the type: setting it through u shows on v, and setting it back through v
    // shows on u.
    void lock_and_unlock_reach_every_instance_of_the_type()
    {
        ShownCircuit shown;
        shown.open("Circuit S {\nPin Input a\n}\nUnit S u v\n");
        auto* u = node("u").as_laid_out_circuit();
        auto* v = node("v").as_laid_out_circuit();
        // Locking is not an edit, so this number must be the same after both changes.
        const int edits = ShownCircuit::document().get_root_circuit()->get_versions().current;
        {
            DialogAnswerer answers;
            // The entry is chosen by the present state, so the test holds whichever state the type
            // starts in.
            answers.choose(u->is_locked() ? "Unlock" : "Lock");
            open_menu_of("u");
        }
        const bool locked = u->is_locked();
        QCOMPARE(v->is_locked(), locked);
        {
            DialogAnswerer answers;
            answers.choose(locked ? "Unlock" : "Lock");
            open_menu_of("v");
        }
        QCOMPARE(u->is_locked(), !locked);
        QCOMPARE(v->is_locked(), !locked);
        QCOMPARE(ShownCircuit::document().get_root_circuit()->get_versions().current, edits);
    }

    // Giving a part new parameters puts a new component in place of the old one. All that hung on
    // the old one has to move over: name, nets, port places and comment, and the whole exchange
    // must be undone in one step.
    void new_parameters_keep_name_links_places_and_comment_and_undo()
    {
        ShownCircuit shown;
        shown.open("# the gate\nUnit And g1\nUnit Or o\nPin Output y\nNet n1 g1.out o.a\nNet n2 o.out y\n");
        GuiNode& before = node("g1");
        // One port is shifted by 3 from its default place, so that ports merely laid out afresh
        // would not pass the comparison.
        before.find_port("a")->set_pos(before.find_port("a")->scenePos() + QPointF(0, 3));
        const auto places = port_places(before);
        const QPointF where = before.scenePos();
        // Places and parameters are taken as copies before the change, for the comparison after
        // the undo.
        const auto parameters = before.get_component()->get_parameters().map();

        before._apply_parameters(&ShownCircuit::circuit(), ParaMap("(delay=7)"));

        GuiNode& after = node("g1");
        Component* part = after.get_component();
        // Circuit and canvas must agree on the new part; a node still pointing at the old one
        // would fail here.
        QCOMPARE(ShownCircuit::circuit().find_component("g1"), part);
        QCOMPARE(part->get_parameters().at("delay"), std::string("7"));
        QCOMPARE(after.scenePos(), where);
        QCOMPARE(port_places(after), places);
        // The port items have to be tied to the new part's ports, and the next check follows the
        // new port to the same net n1 that the old one was on.
        QCOMPARE(after.find_port("out")->port(), part->find_port("out"));
        QCOMPARE(part->find_port("out")->get_net(NetSide::Outside),
                 ShownCircuit::circuit().find_net_by_path("n1"));
        // The two ends are g1.out and o.a; a link lost or doubled in the exchange would change the
        // count.
        QCOMPARE(ShownCircuit::canvas().find_net("n1")->port_count(), 2);
        QCOMPARE(part->comment_text(), std::string("the gate\n"));
        QVERIFY(after.has_comment());
        // Compares addresses, so the comment item must show the new part's own comment and not one
        // that merely reads the same.
        QCOMPARE(after.get_comment()->get_dict(), &part->comment());
        QCOMPARE(ShownCircuit::circuit().get_versions().current, 1);

        ShownCircuit::document().undo();
        QCOMPARE(ShownCircuit::circuit().find_component("g1")->get_parameters().map(), parameters);
        QCOMPARE(port_places(node("g1")), places);
    }

    // The menu's entry asks through the parameter editor: Cancel changes
    // nothing, OK replaces the part as one edit.
    void edit_parameters_runs_the_editor_on_the_parts_parameters()
    {
        ShownCircuit shown;
        shown.open("Unit And g\nUnit Inv i\nNet n g.out i.in\n");
        Component* old_part = node("g").get_component();
        // Cancel comes first, since it has to find the part untouched; OK then starts from the
        // same part and the same delay of 3.
        for (const bool accept : {false, true}) {
            DialogAnswerer answers;
            answers.choose("Edit parameters...");
            // Runs while the editor is open and finishes it by clicking one of its buttons. A
            // check that fails in here leaves only this function, not the test.
            answers.act([accept](QWidget& dialog) {
                auto* table = dialog.findChild<QTableWidget*>("tableWidget");
                QCOMPARE(table->rowCount(), 1);
                QCOMPARE(table->item(0, 0)->text() + "=" + table->item(0, 1)->text(), QString("delay=3"));
                table->item(0, 1)->setText("12");
                dialog.findChild<QAbstractButton*>(accept ? "ok_button" : "cancel_button")->click();
            });
            open_menu_of("g");
            if (!accept) {
                // Cancel leaves the very same component in place and adds no version, though the
                // cell had been changed to 12.
                QCOMPARE(node("g").get_component(), old_part);
                QCOMPARE(ShownCircuit::circuit().get_versions().current, 0);
            }
        }
        Component* part = ShownCircuit::circuit().find_component("g");
        QCOMPARE(part->get_parameters().map(), (std::map<std::string, std::string>{{"delay", "12"}}));
        QCOMPARE(part->find_port("out")->get_net(NetSide::Outside), ShownCircuit::circuit().find_net_by_path("n"));
        // The cancelled round added nothing, so the accepted one is the only step, and a single
        // undo brings back the delay of 3.
        QCOMPARE(ShownCircuit::circuit().get_versions().current, 1);

        ShownCircuit::document().undo();
        QCOMPARE(ShownCircuit::circuit().find_component("g")->get_parameters().at("delay"), std::string("3"));
    }

    // A value the part refuses is told while the editor is open, naming the
    // part as the user knows it; the editor keeps the typed text, and the
    // part is replaced once the value is mended.
    void a_refused_value_is_told_in_the_editor_under_the_parts_name()
    {
        ShownCircuit shown;
        shown.open("Unit And gate\n");
        Component* old_part = node("gate").get_component();
        DialogAnswerer answers;
        answers.choose("Edit parameters...");
        // The first click on OK raises the error box from within this function, and the "OK"
        // queued below answers it. The editor then stays open with the text as typed, and the
        // second click succeeds.
        answers.act([old_part](QWidget& dialog) {
            auto* table = dialog.findChild<QTableWidget*>("tableWidget");
            table->item(0, 1)->setText("abc");
            dialog.findChild<QAbstractButton*>("ok_button")->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(table->item(0, 1)->text(), QString("abc"));
            QCOMPARE(node("gate").get_component(), old_part);
            table->item(0, 1)->setText("12");
            dialog.findChild<QAbstractButton*>("ok_button")->click();
        });
        answers.press("OK");
        open_menu_of("gate");

        // The menu, the editor and one error box, in that order. A fourth entry would mean that
        // the mended value had been refused too.
        QCOMPARE(answers.seen().size(), 3);
        QCOMPARE(answers.seen()[2].title, QString("Parameter Edit Error"));
        QCOMPARE(answers.seen()[2].text, QString("And 'gate': 'delay' = 'abc' is not a time of 0 ns or more."));
        QCOMPARE(ShownCircuit::circuit().find_component("gate")->get_parameters().at("delay"), std::string("12"));
        QCOMPARE(ShownCircuit::circuit().get_versions().current, 1);
    }

    // With bus_io=1 the single ports give way to buses, and three ports remain: x, S and Y. Net ns
    // loses its end at s0 and would be left with i.out alone, so it goes, while nx keeps both ends
    // because x is still there.
    void ports_the_new_parameters_drop_go_with_their_lone_nets()
    {
        ShownCircuit shown;
        shown.open("Unit Demux1to4 d\nUnit Inv i j\nNet ns i.out d.s0\nNet nx j.out d.x\n");
        // The same reference is used before and after the change, so the node has to outlive the
        // exchange of its part and switch from symbol to box itself.
        auto& demux = dynamic_cast<GuiIconNode&>(node("d"));
        QVERIFY(demux.is_symbol_mode());

        demux._apply_parameters(&ShownCircuit::circuit(), ParaMap("(bus_io=1)"));

        QVERIFY(!demux.is_symbol_mode());
        QVERIFY(!demux.find_port("s0"));
        QVERIFY(demux.find_port("S"));
        QVERIFY(demux.find_port("Y"));
        QCOMPARE(demux.port_items().size(), std::size_t(3));
        QVERIFY(!ShownCircuit::canvas().find_net("ns"));
        QVERIFY(!ShownCircuit::circuit().find_net_by_path("ns"));
        QCOMPARE(ShownCircuit::canvas().find_net("nx")->port_count(), 2);
        QCOMPARE(demux.find_port("x")->port()->get_net(NetSide::Outside), ShownCircuit::circuit().find_net_by_path("nx"));
    }

    // Calls the exchange without the editor, so the refusal comes from the part. The message is
    // shown in a box, and node and circuit both keep the old component.
    void parameters_the_part_refuses_leave_the_old_part()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        Component* old_part = node("g").get_component();
        DialogAnswerer answers;
        // Queued beforehand, because the error box is answered inside the call below.
        answers.press("OK");

        node("g")._apply_parameters(&ShownCircuit::circuit(), ParaMap("(delay=fast)"));

        QCOMPARE(answers.seen().value(0).title, QString("Parameter Edit Error"));
        QCOMPARE(answers.seen().value(0).text, QString("And 'g': 'delay' = 'fast' is not a time of 0 ns or more."));
        QCOMPARE(node("g").get_component(), old_part);
        QCOMPARE(ShownCircuit::circuit().find_component("g"), old_part);
    }

    // The changes are written into the ports' records by hand, so no simulation runs. The exported
    // file is then read back and compared row by row.
    void the_test_sequence_export_holds_every_change_before_the_end()
    {
        ShownCircuit shown;
        shown.open("Unit Inv U1\n");
        Port* in = node("U1").get_component()->find_port("in");
        Port* out = node("U1").get_component()->find_port("out");
        const auto level = [](const char* text) { return Value(text, 1); };
        // 50 repeats the value in force; 100 is the end and lies outside.
        for (const auto& [t, v] : std::vector<std::pair<int, const char*>>{{10, "H"}, {30, "L"}, {50, "L"}, {100, "H"}})
            in->record(level(v), t);
        for (const auto& [t, v] : std::vector<std::pair<int, const char*>>{{0, "H"}, {12, "L"}, {99, "H"}})
            out->record(level(v), t);
        // A run longer than 1 enables the export entry, and the end time also bounds what is
        // exported.
        ShownCircuit::document().get_time_keeper().set_end_time(100);
        const QString path = shown.path("exported.tv");
        DialogAnswerer answers;
        answers.choose("Export Test Sequence...");
        // The answers follow the order of the windows: first the menu, then the file dialog.
        answers.type_path(path);

        open_menu_of("U1");

        const TestSequence read(path.toStdString());
        QCOMPARE(read.header()->input_name(0), std::string("U1.in"));
        QCOMPARE(read.header()->output_name(0), std::string("U1.out"));
        // One input and one output, and nothing else in the header.
        QCOMPARE(read.header()->input_count() + read.header()->output_count(), 2);
        QStringList rows;
        for (const auto& vector : read.vectors())
            rows << QString("%1 %2 %3")
                        .arg(vector->time())
                        .arg(QString::fromStdString(vector->input(0).text))
                        .arg(QString::fromStdString(vector->output(0).text));
        // One row for each time at which either port changes. At 0 the input has no record yet and
        // reads u; at 12 only the output changes, so the input's H is carried on. There is no row
        // for 50, which repeats L, and none for 100, which is the end.
        QCOMPARE(rows, (QStringList{"0 u H", "10 H H", "12 H L", "30 L L", "99 L H"}));
        ShownCircuit::document().get_time_keeper().set_end_time(0);
    }

    // Without an input port there is no sequence to write: the box says so
    // before a file name is asked for, and no file is written.
    void a_part_without_inputs_exports_no_test_sequence()
    {
        ShownCircuit shown;
        shown.open("Unit Oscillator clock\n");
        // Without a run the entry would be greyed and could not be chosen.
        ShownCircuit::document().get_time_keeper().set_end_time(100);
        DialogAnswerer answers;
        answers.choose("Export Test Sequence...");
        answers.press("OK");

        open_menu_of("clock");

        // The menu and the message are the only two windows, so no file dialog came between them.
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].title, QString("Export Test Sequence"));
        QCOMPARE(answers.seen()[1].text,
                 QString("Oscillator 'clock' has no input ports, and a test sequence needs at least one input."));
        QCOMPARE(QDir(shown.path(".")).entryList({"*.tv"}, QDir::Files), QStringList());
        ShownCircuit::document().get_time_keeper().set_end_time(0);
    }

    void a_failing_export_write_is_shown_in_its_box_data()
    {
        QTest::addColumn<QByteArray>("circuit");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("test sequence") << QByteArray("Unit Inv u\n") << "Export Test Sequence..."
                                       << "Export Test Sequence";
        QTest::newRow("circuit") << QByteArray("Circuit S {\nPin Input a\n}\nUnit S u\n") << "Export Circuit..."
                                 << "Export Circuit";
    }

    // The target path leads through "plain", which is an ordinary file, so nothing can be created
    // below it and the write must fail. The failure has to appear in a box titled like the export
    // that was chosen.
    void a_failing_export_write_is_shown_in_its_box()
    {
        QFETCH(QByteArray, circuit);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        ShownCircuit shown;
        shown.open(circuit);
        // 10 is enough to enable the test sequence entry; the circuit export does not depend on
        // it.
        ShownCircuit::document().get_time_keeper().set_end_time(10);
        // A folder in the way of the file.
        const QString blocked = shown.write("plain", "x") + "/inside/out.file";
        DialogAnswerer answers;
        answers.choose(entry);
        answers.type_path(blocked);
        answers.press("OK");

        open_menu_of("u");

        // last() is the box shown after the write was tried, however many windows came before it.
        QCOMPARE(answers.seen().last().title, title);
        QVERIFY(!QFileInfo::exists(blocked));
        ShownCircuit::document().get_time_keeper().set_end_time(0);
    }

    // The place of the inner inverter is changed inside u, exported together with the circuit, and
    // must be there again when the exported file is opened on its own.
    void an_exported_sub_circuit_opens_with_its_layout()
    {
        ShownCircuit shown;
        shown.open("Circuit S {\nPin Input a\nPin Output y\nUnit Inv i\nNet na a i.in\nNet ny i.out y\n}\nUnit S u\n");
        GuiApp::instance()->enter_sub_circuit("u");
        node("i").set_pos(QPointF(345, 123));
        // Hands the moved place to the circuit while its canvas is still shown. It has to come
        // before leaving, as the export is then started from the canvas of the parent.
        ShownCircuit::canvas().store_layout();
        GuiApp::instance()->leave_sub_circuit();
        const QString path = shown.path("elsewhere/S.ctc");
        // The target folder is made first, so that the export finds it.
        QDir().mkpath(shown.path("elsewhere"));
        DialogAnswerer answers;
        answers.choose("Export Circuit...");
        answers.type_path(path);

        open_menu_of("u");

        // The layout goes into a second file next to the circuit, with the same base name and the
        // ending clt.
        QVERIFY(QFileInfo::exists(shown.path("elsewhere/S.clt")));
        ShownCircuit::document().open_file(path);
        QCOMPARE(node("i").scenePos(), QPointF(345, 123));
        QVERIFY(ShownCircuit::canvas().find_net("na"));
        QVERIFY(ShownCircuit::canvas().find_port("a"));
    }

    // Viewers are looked up by the part's path and not by its node, so they stay open while canvas
    // items come and go. They leave the list when they are closed or when the part is removed.
    void memory_viewers_are_kept_by_path_across_a_rebuild()
    {
        ShownCircuit shown;
        shown.open("Unit HM62256B ram\n");
        // The flag decides between read-only and editable, and the list keeps the order of
        // opening, which the checks on viewers[0] and viewers[1] depend on.
        node("ram").open_memory_viewer(true);
        node("ram").open_memory_viewer(false);
        GuiApp& app = *GuiApp::instance();
        std::vector<MemoryViewer*> viewers = app.memory_viewers("ram");
        QCOMPARE(viewers.size(), std::size_t(2));
        QVERIFY(viewers[0]->is_read_only());
        QVERIFY(!viewers[1]->is_read_only());

        node("ram").add_comment("<Comment>\n");
        // An edit and its undo must leave both viewers attached to ram.
        ShownCircuit::document().undo();
        QCOMPARE(app.memory_viewers("ram").size(), std::size_t(2));

        viewers[0]->close();
        // A closed viewer is only deleted once this event is delivered, and the list is checked
        // after that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(app.memory_viewers("ram"), std::vector<MemoryViewer*>{viewers[1]});
        // What the removal of the part from the canvas announces.
        emit ShownCircuit::canvas().component_removed(node("ram").get_component());
        // The list has to be empty at once, before the deferred deletes below are delivered.
        QVERIFY(app.memory_viewers("ram").empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiNodeMenuTest)
#include "GuiNodeMenuTest.moc"
