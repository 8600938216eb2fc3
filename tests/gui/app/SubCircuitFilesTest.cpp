#include "Support/CanvasLookup.h"
#include "Support/ConsoleVerdict.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SharedCell.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TestSequenceEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cell from a file of its own, used twice: y = not (a and b); x is read by
// nothing inside.
const QByteArray cell = "Pin Input a b x\n"
                        "Pin Output y\n"
                        "Unit And g\n"
                        "Unit Inv n1\n"
                        "Net na a g.a\n"
                        "Net nb b g.b\n"
                        "Net mid g.out n1.in\n"
                        "Net ny n1.out y\n";

const QByteArray top = QByteArray::fromStdString("Circuit Cell \"cell.ctc\"\n" + cell_used_twice);

// u2's input b is held high by a static line, so that its output is not a.
const QByteArray sequence = "u2.b = H\n"
                            "u2.x = H\n"
                            "time a b ==(dT)=> y1 y2\n"
                            "0   L L 50 H H\n"
                            "100 H L 50 H L\n"
                            "200 H H 50 L L\n";

// The top circuit "c.ctc" with "cell.ctc" beside it and the sequence "s.tv",
// opened as a user opens them, the cell unlocked for editing.
class CellFiles : public ShownCircuit {
public:
    CellFiles()
    {
        write("cell.ctc", cell);
        open(top);
        GuiApp::instance()->load_test_sequence(write("s.tv", sequence));
        GuiApp::instance()->get_test_sequence_editor()->set_modified(false);
        canvas_lookup::node("u1").set_sub_circuit_locked(false);
    }
};

MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

void trigger(const char* action)
{
    auto* found = window().findChild<QAction*>(action);
    QVERIFY2(found, action);
    found->trigger();
}

// The files with unsaved changes, by name, each once.
QString unsaved_files()
{
    QStringList names;
    for (const LaidOutCircuit* circuit : ShownCircuit::document().get_unsaved_file_circuits())
        names << QFileInfo(QString::fromStdString(circuit->get_file_path())).fileName();
    return names.join(' ');
}

// What the canvas and the title say of the files at the top: the nodes'
// file lines and whether the title has its " *".
QString marks()
{
    return QStringLiteral("u1 %1, u2 %2, title %3")
        .arg(canvas_lookup::node("u1").file_line(), canvas_lookup::node("u2").file_line(),
             window().windowTitle().endsWith(" *") ? "*" : "-");
}

QString port_names(const Component& holder)
{
    QStringList names;
    for (const Port* port : holder.get_ports())
        names << QString::fromStdString(port->name());
    return names.join(' ');
}

QString part_names(const Component& holder)
{
    QStringList names;
    for (const Component* part : dynamic_cast<const Circuit&>(holder).get_components())
        names << QString::fromStdString(part->get_name());
    return names.join(' ');
}

// The ports of both instances, and the static lines of the sequence.
QString cell_ports()
{
    const LaidOutCircuit& root = *ShownCircuit::document().get_root_circuit();
    QStringList statics;
    for (const auto& assignment : ShownCircuit::document().get_test_sequence()->port_assignments())
        statics << QString::fromStdString(assignment->port_name());
    return QStringLiteral("u1 %1, u2 %2 | %3")
        .arg(port_names(*root.find_component("u1")), port_names(*root.find_component("u2")), statics.join(' '));
}

// What a new program finds in the files on disk: the ports of both
// instances, or why it cannot read them.
QString ports_on_disk(const CellFiles& files)
{
    try {
        CoreModel fresh;
        const std::unique_ptr<LaidOutCircuit> read = fresh.load_circuit_file(files.file("c.ctc"));
        return QStringLiteral("u1 %1, u2 %2")
            .arg(port_names(*read->find_component("u1")), port_names(*read->find_component("u2")));
    } catch (const Error& error) {
        return QString::fromStdString(error.message);
    }
}

// The console verifier's exit code on the files on disk, the number of
// mismatches.
int console_verifies(const CellFiles& files)
{
    return console_mismatches(files.path("c.ctc"), files.path("s.tv"));
}

// "rename", "delete": the port at u2's node, from the top; "rename inside":
// the port inside u1, then Up with the answer given to "Save external
// circuit?".
void make_edit(const QString& edit, const QString& answer_at_up)
{
    if (edit == "rename") {
        canvas_lookup::port("u2.b").start_rename();
        canvas_lookup::commit_rename("c");
    } else if (edit == "delete") {
        canvas_lookup::port("u2.x").delete_item();
    } else {
        window().enter_sub_circuit("u1");
        if (edit == "rename inside") {
            canvas_lookup::port("b").start_rename();
            canvas_lookup::commit_rename("c");
        } else {
            canvas_lookup::port("x").delete_item();
        }
        DialogAnswerer answers;
        answers.press(answer_at_up);
        // The top circuit's wires changed with the cell's ports: saved
        // alone, the cell would not open with it.
        if (answer_at_up == "Save")
            answers.press("Save All");
        window().leave_sub_circuit();
        QCOMPARE(answers.seen().front().title, QString("Save external circuit?"));
        if (answer_at_up == "Save")
            QCOMPARE(answers.seen().back().text,
                     QString("The changes to 'cell.ctc' go with unsaved changes to other files:\n\nc.ctc\n\n"
                             "Saved alone, it might not open with them as they are on disk. Save them all?"));
    }
    QVERIFY(ShownCircuit::document().is_at_root());
}

// The cell imported by the top under two type names, one path going
// through a folder and back out of it: one file all the same.
const QByteArray imported_twice = "Circuit CellA \"cell.ctc\"\n"
                                  "Circuit CellB \"./lib/../cell.ctc\"\n"
                                  "Pin Input a b\n"
                                  "Pin Output y1 y2\n"
                                  "Unit CellA u1\n"
                                  "Unit CellB u2\n"
                                  "Net na a u1.a u2.a\n"
                                  "Net nb b u1.b u2.b\n"
                                  "Net n1 u1.y y1\n"
                                  "Net n2 u2.y y2\n";

// The cell imported by the top and by another file the top imports.
const QByteArray imported_by_two_files = "Circuit Cell \"cell.ctc\"\n"
                                         "Circuit A \"a.ctc\"\n"
                                         "Pin Input a b\n"
                                         "Pin Output y1 y2\n"
                                         "Unit Cell u1\n"
                                         "Unit A u2\n"
                                         "Net na a u1.a u2.a\n"
                                         "Net nb b u1.b u2.b\n"
                                         "Net n1 u1.y y1\n"
                                         "Net n2 u2.y y2\n";
const QByteArray cell_holder = "Circuit Cell \"cell.ctc\"\n"
                               "Pin Input a b\n"
                               "Pin Output y\n"
                               "Unit Cell c\n"
                               "Net na a c.a\n"
                               "Net nb b c.b\n"
                               "Net ny c.y y\n";

const QByteArray both_inverted = "time a b ==(dT)=> y1 y2\n"
                                 "0   L L 50 H H\n"
                                 "100 H L 50 H H\n"
                                 "200 H H 50 L L\n";

} // namespace

class SubCircuitFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The per-user snapshot folder of this test program, away from the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    // An edit that changes the cell's file, from its node or from inside,
    // marks every file it changes; Save and Quit write them together, and
    // what they write opens and verifies together. Undo and redo give back
    // and take again both files.
    void files_changed_together_are_saved_together_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("answer_at_up");
        QTest::addColumn<QString>("save_by");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString renamed = "u1 a c x y, u2 a c x y | u2.c u2.x";
        const QString deleted = "u1 a b y, u2 a b y | u2.b";
        QTest::newRow("rename at the node, Save") << "rename" << "" << "Save" << "c.ctc cell.ctc" << renamed;
        QTest::newRow("rename at the node, Quit") << "rename" << "" << "Quit" << "c.ctc cell.ctc" << renamed;
        QTest::newRow("delete at the node, Save") << "delete" << "" << "Save" << "c.ctc cell.ctc" << deleted;
        QTest::newRow("rename inside, Save at Up") << "rename inside" << "Save" << "" << "" << renamed;
        QTest::newRow("rename inside, Keep at Up, Save")
            << "rename inside" << "Keep, but don't save" << "Save" << "c.ctc cell.ctc" << renamed;
        QTest::newRow("rename inside, Keep at Up, Quit")
            << "rename inside" << "Keep, but don't save" << "Quit" << "c.ctc cell.ctc" << renamed;
        QTest::newRow("delete inside, Keep at Up, Save")
            << "delete inside" << "Keep, but don't save" << "Save" << "c.ctc cell.ctc" << deleted;
    }
    void files_changed_together_are_saved_together()
    {
        QFETCH(QString, edit);
        QFETCH(QString, answer_at_up);
        QFETCH(QString, save_by);
        QFETCH(QString, before);
        QFETCH(QString, after);
        CellFiles files;
        QCOMPARE(console_verifies(files), 0);
        const QString untouched = cell_ports();

        make_edit(edit, answer_at_up);
        QCOMPARE(cell_ports(), after);
        QCOMPARE(unsaved_files(), before);
        const bool cell_marked = before.contains("cell.ctc");
        QCOMPARE(marks(), QString("u1 cell.ctc%1, u2 cell.ctc%1, title %2")
                              .arg(cell_marked ? "*" : "", before.contains("c.ctc ") ? "*" : "-"));

        if (save_by == "Save") {
            DialogAnswerer answers;
            answers.press("Save All");
            trigger("actionSave_Circuit");
            QCOMPARE(answers.seen().front().title, QString("Save files together?"));
            GuiApp::instance()->save_test_sequence();
        } else if (save_by == "Quit") {
            DialogAnswerer answers;
            answers.press("Yes");
            answers.press("Yes");
            QCOMPARE(window().unsaved_changes_prompt(), QMessageBox::Ok);
            QCOMPARE(answers.seen().front().text,
                     "There are unsaved circuit changes: \n\n" + before.split(' ').join('\n')
                         + "\n\nDo you want to save them?");
        } else {
            GuiApp::instance()->save_test_sequence();
        }
        QCOMPARE(unsaved_files(), QString());
        QCOMPARE(marks(), QString("u1 cell.ctc, u2 cell.ctc, title -"));
        QCOMPARE(ports_on_disk(files), after.section(" |", 0, 0));
        QCOMPARE(console_verifies(files), 0);

        // Both files come back as they were, the top's wire to u1 with them,
        // and both go forward again, with nothing to say.
        trigger("actionUndo");
        QCOMPARE(cell_ports(), untouched);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        const LaidOutCircuit& root = *ShownCircuit::document().get_root_circuit();
        const PortList& nb = root.find_net_by_path("nb")->get_ports();
        QVERIFY(std::find(nb.begin(), nb.end(), root.find_port_by_path("u1.b")) != nb.end());
        trigger("actionRedo");
        QCOMPARE(cell_ports(), after);
        QCOMPARE(unsaved_files(), QString());
        QCOMPARE(marks(), QString("u1 cell.ctc, u2 cell.ctc, title -"));
    }

    // A set of which a file fails (Save writes the top last, Quit first): the
    // files written are put back before the box tells of the failure, so that
    // the files on disk belong together while it stands open, and the work
    // and every mark stay; Quit answered Yes stays open. A file of the set
    // that is a link is written, and put back, through it.
    void a_failed_set_is_put_back_before_the_box_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("save_by");
        QTest::addColumn<bool>("cell_linked");
        QTest::addColumn<QString>("box");
        QTest::newRow("the top's circuit file, Save") << "c.ctc" << "Save" << false << "Save Error";
        QTest::newRow("the top's layout file, Save") << "c.clt" << "Save" << false << "File Write Failure";
        QTest::newRow("the top's layout file, Quit") << "c.clt" << "Quit" << false << "File Write Failure";
        QTest::newRow("the top's layout file, the cell a link")
            << "c.clt" << "Save" << true << "File Write Failure";
    }
    void a_failed_set_is_put_back_before_the_box()
    {
        QFETCH(QString, failing);
        QFETCH(QString, save_by);
        QFETCH(bool, cell_linked);
        QFETCH(QString, box);
        CellFiles files;
        // Shown, so that a Quit that went through would show in its closing.
        window().show();
        const QString cell_file = cell_linked ? "lib/cell.ctc" : "cell.ctc";
        if (cell_linked) {
            QVERIFY(QDir().mkpath(files.path("lib")));
            QVERIFY(QFile::rename(files.path("cell.ctc"), files.path(cell_file)));
            QCOMPARE(symlink("lib/cell.ctc", qPrintable(files.path("cell.ctc"))), 0);
        }
        // Older than the save, so that a file put back with a new time shows.
        const timespec old[2] = {{time(nullptr) - 100, 0}, {time(nullptr) - 100, 0}};
        QCOMPARE(utimensat(AT_FDCWD, qPrintable(files.path(cell_file)), old, 0), 0);
        make_edit("rename", {});
        const QString after = cell_ports();
        if (failing == "c.ctc")
            QVERIFY(QFile(files.path("c.ctc")).setPermissions(QFile::ReadOwner));
        else
            QVERIFY(QDir().mkpath(files.path("c.clt")));
        // The files of the set as they lie: bytes and time, or "-".
        const auto on_disk = [&files, &cell_file] {
            QStringList state;
            for (const QString& name : {QString("c.ctc"), QString("c.clt"), cell_file, QString("cell.clt")}) {
                const QFileInfo file(files.path(name));
                state << name + " "
                             + (file.isFile() ? QString::fromUtf8(FixtureFolder::read(file.filePath())) + " at "
                                                    + QString::number(file.lastModified().toMSecsSinceEpoch())
                                              : QString("-"));
            }
            return state.join('\n');
        };
        const QString before = on_disk();
        QString while_told;
        {
            DialogAnswerer answers;
            answers.press(save_by == "Save" ? "Save All" : "Yes");
            answers.act([&while_told, &on_disk](QWidget& told) {
                while_told = on_disk();
                told.findChild<QAbstractButton*>()->click();
            });
            trigger(save_by == "Save" ? "actionSave_Circuit" : "actionQuit");
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen().back().title, box);
        }
        QCOMPARE(while_told, before);
        QCOMPARE(on_disk(), before);
        QVERIFY(window().isVisible());
        QVERIFY(ShownCircuit::document().can_undo());
        QCOMPARE(cell_ports(), after);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        QCOMPARE(marks(), QString("u1 cell.ctc*, u2 cell.ctc*, title *"));
        window().hide();

        // With the way clear the same save writes the set, the cell through its link.
        if (failing == "c.ctc")
            QVERIFY(QFile(files.path("c.ctc")).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        else
            QVERIFY(QDir().rmdir(files.path("c.clt")));
        DialogAnswerer answers;
        answers.press("Save All");
        trigger("actionSave_Circuit");
        QCOMPARE(unsaved_files(), QString());
        QCOMPARE(ports_on_disk(files), after.section(" |", 0, 0));
        QCOMPARE(QFileInfo(files.path("cell.ctc")).isSymLink(), cell_linked);
    }

    // A save that the user does not let take the other file along writes
    // nothing.
    void a_save_cancelled_for_the_other_file_writes_none()
    {
        CellFiles files;
        make_edit("rename", {});
        DialogAnswerer answers;
        answers.press("Cancel");
        trigger("actionSave_Circuit");
        QCOMPARE(FixtureFolder::read(files.path("c.ctc")), top);
        QCOMPARE(FixtureFolder::read(files.path("cell.ctc")), cell);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
    }

    // An edit inside the cell that leaves its ports changes the cell's file
    // alone, also after the view of the top has moved since the top's last
    // edit: a view is no edit.
    void an_edit_inside_that_keeps_the_ports_marks_the_cell_alone()
    {
        CellFiles files;
        ShownCircuit::edit([] {
            LaidOutCircuit& root = ShownCircuit::circuit();
            root.rename_net(root.find_net_by_path("n1"), "m1");
        });
        trigger("actionSave_Circuit");
        QCOMPARE(unsaved_files(), QString());
        window().get_scene()->get_view()->scale(2, 2);
        window().enter_sub_circuit("u1");
        canvas_lookup::rename_to(canvas_lookup::node("n1"), "k");
        QCOMPARE(unsaved_files(), QString("cell.ctc"));
        trigger("actionUndo");
        QCOMPARE(unsaved_files(), QString());
    }

    // Before any save, undo and redo give back and take again both files:
    // the cell's ports and the top's wires to them, at the level shown.
    void undo_and_redo_take_both_files_before_a_save_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("level");
        QTest::newRow("at the node") << "rename" << QString("c.ctc  ::  ");
        QTest::newRow("inside u1") << "rename inside" << QString("c.ctc  ::  u1");
        // The cell's snapshots lie in the user's own folder, and are read
        // from there as the cell.
        QTest::newRow("inside u1, its folder not writable") << "rename inside, unwritable" << QString("c.ctc  ::  u1");
    }
    void undo_and_redo_take_both_files_before_a_save()
    {
        QFETCH(QString, edit);
        QFETCH(QString, level);
        CellFiles files;
        if (edit.endsWith("unwritable")) {
            const QString unwritable = "/proc/self";
            if (access(QFile::encodeName(unwritable).constData(), W_OK) == 0)
                QSKIP("no folder that this user cannot write");
            LaidOutCircuit& root = *ShownCircuit::document().get_root_circuit();
            for (Circuit* declaration : root.get_declarations())
                declaration->set_file_path((unwritable + "/cell.ctc").toStdString());
            for (Component* instance : root.get_components())
                dynamic_cast<Circuit&>(*instance).set_file_path((unwritable + "/cell.ctc").toStdString());
        }
        const QString untouched = cell_ports();
        if (edit == "rename") {
            make_edit(edit, {});
        } else {
            window().enter_sub_circuit("u1");
            canvas_lookup::port("b").start_rename();
            canvas_lookup::commit_rename("c");
        }
        const QString after = cell_ports();
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        for (int round = 0; round < 2; ++round) {
            trigger("actionUndo");
            QCOMPARE(cell_ports(), untouched);
            QCOMPARE(unsaved_files(), QString());
            const LaidOutCircuit& root = *ShownCircuit::document().get_root_circuit();
            const PortList& nb = root.find_net_by_path("nb")->get_ports();
            QVERIFY(std::find(nb.begin(), nb.end(), root.find_port_by_path("u1.b")) != nb.end());
            QCOMPARE(QString::fromStdString(ShownCircuit::document().get_circuit_path_text()), level);
            trigger("actionRedo");
            QCOMPARE(cell_ports(), after);
            QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
            QCOMPARE(QString::fromStdString(ShownCircuit::document().get_circuit_path_text()), level);
        }
    }

    // An edit inside the cell outlives its instances: undo past a point
    // where none is left still knows the cell's file and its unsaved change,
    // and gives the instances back as the cell was edited, not as its file
    // lies on disk.
    void an_edit_inside_outlives_the_instances_through_undo()
    {
        CellFiles files;
        window().enter_sub_circuit("u1");
        canvas_lookup::rename_to(canvas_lookup::node("g"), "k");
        {
            DialogAnswerer answers;
            answers.press("Keep, but don't save");
            window().leave_sub_circuit();
        }
        for (const char* instance : {"u1", "u2"})
            canvas_lookup::node(instance).set_selected(true);
        trigger("actionDelete");
        canvas_lookup::port("a").delete_item();
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));

        trigger("actionUndo");
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        trigger("actionUndo");
        QCOMPARE(part_names(*ShownCircuit::document().get_root_circuit()->find_component("u2")), QString("k n1"));
        QCOMPARE(unsaved_files(), QString("cell.ctc"));
    }

    // A crash after an edit inside the cell that changed its ports: both
    // files' work comes back together, unsaved, and holds through an edit
    // at the top and its undo; saved, the pair opens as a new program
    // opens it.
    void recovery_brings_back_the_cells_unsaved_work_with_the_top()
    {
        QTemporaryDir crashed;
        {
            CellFiles files;
            window().enter_sub_circuit("u1");
            canvas_lookup::port("b").start_rename();
            canvas_lookup::commit_rename("c");
            // What a kill leaves on disk, in a folder that no running copy edits.
            for (const QFileInfo& file : QDir(files.path(".")).entryInfoList(QDir::Files | QDir::Hidden))
                QVERIFY(QFile::copy(file.absoluteFilePath(), crashed.filePath(file.fileName())));
            for (const char* saved : {"c.ctc", "cell.ctc"}) {
                QFile file(crashed.filePath(saved));
                QVERIFY(file.open(QFile::ReadWrite));
                file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime);
            }
            trigger("actionUndo");
        }
        DialogAnswerer answers;
        answers.press("Recover Changes");
        QString path = crashed.filePath("c.ctc");
        GuiApp::instance()->open_circuit(path);
        QCOMPARE(QString::fromStdString(ShownCircuit::document().get_root_circuit()->get_file_path()), path);
        const QString recovered = "u1 a c x y, u2 a c x y";
        QCOMPARE(cell_ports().section(" |", 0, 0), recovered);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));

        ShownCircuit::edit([] {
            LaidOutCircuit& root = ShownCircuit::circuit();
            root.rename_net(root.find_net_by_path("n1"), "m1");
        });
        trigger("actionUndo");
        QCOMPARE(cell_ports().section(" |", 0, 0), recovered);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));

        answers.press("Save All");
        trigger("actionSave_Circuit");
        QCOMPARE(unsaved_files(), QString());
        CoreModel fresh;
        const std::unique_ptr<LaidOutCircuit> read = fresh.load_circuit_file(path.toStdString());
        QCOMPARE(port_names(*read->find_component("u2")), QString("a c x y"));
    }

    // A file the top holds in two places that no edit keeps together (two
    // type names, or two files that import it) is never changed through
    // one of them: the edit is refused with a box that says why, wherever
    // it is made from, and leaves every file and mark as it was. The files
    // on disk still open together, in the console and in a new document,
    // also after an edit of the top and a save.
    void an_edit_of_a_file_held_in_two_places_is_refused_data()
    {
        QTest::addColumn<QByteArray>("top");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("places");
        const QString two_names = "as CellA and as CellB";
        QTest::newRow("rename at u2's node") << imported_twice << "rename u2.b" << "Rename port error" << two_names;
        QTest::newRow("rename at u2's node, named through a link")
            << QByteArray(imported_twice).replace("./lib/../cell.ctc", "here/cell.ctc") << "rename u2.b"
            << "Rename port error" << two_names;
        QTest::newRow("rename at u1's node") << imported_twice << "rename u1.b" << "Rename port error" << two_names;
        QTest::newRow("delete at u2's node") << imported_twice << "delete u2.x" << "Delete port error" << two_names;
        QTest::newRow("rename inside u2") << imported_twice << "inside u2" << "Edit refused" << two_names;
        QTest::newRow("rename inside u1, imported by two files")
            << imported_by_two_files << "inside u1" << "Edit refused" << "as Cell and as Cell inside A";
    }
    void an_edit_of_a_file_held_in_two_places_is_refused()
    {
        QFETCH(QByteArray, top);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QFETCH(QString, places);
        ShownCircuit files;
        files.write("cell.ctc", cell);
        files.write("a.ctc", cell_holder);
        QVERIFY(QDir().mkpath(files.path("lib")));
        QVERIFY(QFile::link(".", files.path("here")));
        files.open(top);
        GuiApp::instance()->load_test_sequence(files.write("s.tv", both_inverted));
        QCOMPARE(console_mismatches(files.path("c.ctc"), files.path("s.tv")), 0);
        const auto ports = [] {
            const LaidOutCircuit& root = *ShownCircuit::document().get_root_circuit();
            return port_names(*root.find_component("u1")) + ", " + port_names(*root.find_component("u2"));
        };
        const QString untouched = ports();

        const QString instance = edit.section(' ', 1).section('.', 0, 0);
        canvas_lookup::node(qPrintable(instance)).set_sub_circuit_locked(false);
        DialogAnswerer answers;
        answers.press("OK");
        if (edit.startsWith("inside")) {
            window().enter_sub_circuit(instance.toStdString());
            canvas_lookup::port("b").start_rename();
            canvas_lookup::commit_rename("c");
        } else if (edit.startsWith("rename")) {
            canvas_lookup::port(qPrintable(edit.section(' ', 1))).start_rename();
            canvas_lookup::commit_rename("c");
        } else {
            canvas_lookup::port(qPrintable(edit.section(' ', 1))).delete_item();
        }
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().front().title, title);
        QCOMPARE(answers.seen().front().text,
                 "'cell.ctc' is used here " + places
                     + ". An edit made through one of them would leave the others as the file was, and the "
                       "files saved would not open together.\n\nOpen 'cell.ctc' on its own to change it.");
        QCOMPARE(ports(), untouched);
        QCOMPARE(unsaved_files(), QString());
        QVERIFY(!window().windowTitle().endsWith(" *"));
        QCOMPARE(FixtureFolder::read(files.path("cell.ctc")), cell);
        QVERIFY(!window().findChild<QAction*>("actionUndo")->isEnabled());

        // The top's own edits go on, and what they save opens together.
        if (!ShownCircuit::document().is_at_root())
            window().leave_sub_circuit();
        ShownCircuit::edit([] {
            LaidOutCircuit& root = ShownCircuit::circuit();
            root.rename_net(root.find_net_by_path("nb"), "m");
        });
        trigger("actionSave_Circuit");
        QCOMPARE(unsaved_files(), QString());
        QCOMPARE(FixtureFolder::read(files.path("cell.ctc")), cell);
        CoreModel fresh;
        const std::unique_ptr<LaidOutCircuit> read = fresh.load_circuit_file(files.file("c.ctc"));
        QCOMPARE(port_names(*read->find_component("u1")) + ", " + port_names(*read->find_component("u2")), untouched);
        QCOMPARE(console_mismatches(files.path("c.ctc"), files.path("s.tv")), 0);
    }

    // The cell imported again while the top holds it with unsaved changes
    // would come from the disk without them: refused before anything is
    // asked, the circuit as it was.
    void importing_a_file_held_with_unsaved_changes_is_refused()
    {
        CellFiles files;
        make_edit("rename inside", "Keep, but don't save");
        DialogAnswerer answers;
        answers.press("OK");
        UndoScope scope(ShownCircuit::document(), "Import circuit");
        QVERIFY(!window().get_scene()->add_circuit_file(files.path("cell.ctc"), files.path("c.ctc"), QPointF()));
        QCOMPARE(answers.seen().front().title, QString("Element creation error"));
        QCOMPARE(answers.seen().front().text,
                 QString("'cell.ctc' has changes here that are not saved. Save them before you import the file "
                         "again: it would be read as it lies on disk, without them."));
        QCOMPARE(part_names(*ShownCircuit::document().get_root_circuit()), QString("u1 u2"));
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
    }

    // Quit answered Yes writes the top first; where a later file of the set
    // cannot be written, the top is put back and stays marked, also when
    // its only change is a trace added to the analyzer.
    void a_failed_save_keeps_the_mark_of_the_traces()
    {
        CellFiles files;
        window().enter_sub_circuit("u1");
        canvas_lookup::rename_to(canvas_lookup::node("n1"), "k");
        {
            DialogAnswerer answers;
            answers.press("Keep, but don't save");
            window().leave_sub_circuit();
        }
        SignalAnalyzer& analyzer = *GuiApp::instance()->get_signal_analyzer();
        analyzer.add_port_trace(ShownCircuit::document().get_root_circuit()->find_port_by_path("y1"));
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        const QByteArray top_on_disk = FixtureFolder::read(files.path("c.ctc"));
        // The cell's layout file cannot be written where a folder stands.
        QVERIFY(QDir().mkpath(files.path("cell.clt")));
        {
            DialogAnswerer answers;
            answers.press("Yes");
            answers.act_on_every([](QWidget& box) { box.findChild<QAbstractButton*>()->click(); });
            QCOMPARE(window().unsaved_changes_prompt(), QMessageBox::Cancel);
        }
        QCOMPARE(FixtureFolder::read(files.path("c.ctc")), top_on_disk);
        QCOMPARE(unsaved_files(), QString("c.ctc cell.ctc"));
        QVERIFY(window().windowTitle().endsWith(" *"));
        analyzer.hide();
    }

private:
    QTemporaryDir _data_home;
};

TAVRION_GUI_APP_TEST_MAIN(SubCircuitFilesTest)
#include "SubCircuitFilesTest.moc"
