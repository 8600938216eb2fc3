/*
 * Sends hand-made drop events to the circuit scene of the running program and checks what the
 * circuit holds afterwards. Each test opens a small circuit through ShownCircuit, drops palette
 * data or a file URL, and reads the outcome from the circuit, the canvas or the dialogs a
 * DialogAnswerer has seen. The drop is handled before the send call returns, dialogs and all, so
 * answers have to be queued before the drop. The tests share one application, so a keyboard
 * override set by one must be taken back before the next.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Comment.h"
#include "Components/ComponentTypeTable.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNode.h"
#include "canvas/KeyboardModifiers.h"

#include <QAbstractButton>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

CircuitScene& scene()
{
    return *GuiApp::instance()->get_main_window()->get_scene();
}

// Sends the event synchronously, so the results can be checked as soon as this returns. The event
// does not take over the data: it stays with the caller and must live until then.
void drop(QMimeData* data, QPointF point = QPointF(300, 300))
{
    // There is no real drag behind this event, so the position and the action a drag would supply
    // are set by hand.
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(data);
    event.setScenePos(point);
    event.setProposedAction(Qt::CopyAction);
    QCoreApplication::sendEvent(&scene(), &event);
}

// What the palette hands over for one of its items.
void drop_palette_item(const QString& text)
{
    QStandardItemModel palette;
    palette.appendRow(new QStandardItem(text));
    // mimeData() makes a new object that the caller owns, hence the unique_ptr. It holds the item
    // in Qt's own format for model items, as a drag out of an item view does.
    std::unique_ptr<QMimeData> data(palette.mimeData({palette.index(0, 0)}));
    drop(data.get());
}

void drop_file(const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    drop(&data);
}

// Sorted, so that comparisons do not hang on the order the circuit keeps its parts in. Pins are
// not among them: the adder below gives just g.
QStringList part_names()
{
    QStringList names;
    for (Component* part : ShownCircuit::circuit().get_components())
        names << QString::fromStdString(part->name());
    names.sort();
    return names;
}

// The starting point of most checks here: two ports, a and y, and one part, g. A drop that adds
// nothing leaves part_names() at g alone.
const QByteArray adder = "Pin Input a\nPin Output y\nUnit And g\n";

} // namespace

// Qt Test runs these slots in the order they are declared. A slot ending in _data fills the table
// for the test of the same name, which then runs once for each row.
class ElementDropTest : public QObject {
    Q_OBJECT

private slots:
    // First: the default-name counter lives as long as the scene.
    void dropped_parts_take_the_free_default_names()
    {
        ShownCircuit shown;
        shown.open("Unit And c2\n");
        drop_palette_item("And");
        drop_palette_item("And");
        // c2 is taken by the opened circuit, so the first drop gets c1 and the second passes over
        // c2 to c3.
        QCOMPARE(part_names(), (QStringList{"c1", "c2", "c3"}));
        QCOMPARE(ShownCircuit::canvas().nodes().size(), std::size_t(3));
    }

    void what_cannot_be_made_is_told_and_nothing_is_added_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown type") << "Nothing" << "Element creation error"
                                      << "I do not know how to create a component of type 'Nothing'.";
    }

    void what_cannot_be_made_is_told_and_nothing_is_added()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShownCircuit shown;
        shown.open(adder);
        DialogAnswerer answers;
        // A row with a title expects one dialog, so one answer is queued. Without a title no
        // dialog is expected and just the parts are checked.
        if (!title.isEmpty())
            answers.press("OK");
        drop_palette_item(item);
        if (!title.isEmpty()) {
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, title);
            QCOMPARE(answers.seen()[0].text, text);
        }
        QCOMPARE(part_names(), QStringList{"g"});
    }

    // The bus parts always, any part with Shift held: the type's defaults in
    // the parameter editor, the part made as accepted, one edit.
    void parameters_are_asked_for_bus_parts_and_with_shift_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("defaults");
        // The row typed into the editor as name=value, and then a port the finished part must
        // have. For Join, adding lo=3:0 must give a port lo, which shows that the typed row
        // reached the part.
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("port");
        QTest::newRow("Join") << "Join" << false << "out=8" << "lo=3:0" << "lo";
        QTest::newRow("Split") << "Split" << false << "in=8" << "hi=7:4" << "hi";
        QTest::newRow("Splice") << "Splice" << false << "size=8" << "b=1" << "b";
        // Nothing is typed here, so the port looked for is one And has with its default
        // parameters.
        QTest::newRow("And with Shift") << "And" << true << "delay=3" << "" << "out";
    }

    void parameters_are_asked_for_bus_parts_and_with_shift()
    {
        QFETCH(QString, item);
        QFETCH(bool, shift);
        QFETCH(QString, defaults);
        QFETCH(QString, added);
        QFETCH(QString, port);
        ShownCircuit shown;
        shown.open(adder);
        // Set in both cases, so that a key really held down during the run cannot change the
        // outcome.
        set_keyboard_modifiers_for_test(shift ? Qt::ShiftModifier : Qt::NoModifier);
        QStringList shown_rows;
        // The first round cancels and must leave g alone, the second accepts. Exactly two parts
        // are therefore expected after the loop.
        for (const bool accept : {false, true}) {
            DialogAnswerer answers;
            answers.act([&](QWidget& dialog) {
                auto* table = dialog.findChild<QTableWidget*>("tableWidget");
                // The list outlives the rounds, so without this the second would append its rows
                // to those of the first.
                shown_rows.clear();
                for (int row = 0; row < table->rowCount(); ++row)
                    shown_rows << table->item(row, 0)->text() + "=" + table->item(row, 1)->text();
                // The expected help goes through a text browser too, so both sides have had the
                // same conversion from markup to plain text.
                QTextBrowser help;
                help.setText(QString::fromStdString(component_help_text(item.toStdString())));
                QCOMPARE(dialog.findChild<QTextBrowser*>("_text_browser")->toPlainText(), help.toPlainText());
                if (accept && !added.isEmpty()) {
                    dialog.findChild<QAbstractButton*>("_add_button")->click();
                    // The added row may stand at the top or at the bottom: a first cell starting
                    // with <key marks it at the top, otherwise the last row is taken.
                    const int row = table->item(0, 0)->text().startsWith("<key") ? 0 : table->rowCount() - 1;
                    table->item(row, 0)->setText(added.section('=', 0, 0));
                    // Takes all that follows the first equals sign, so lo=3:0 gives 3:0.
                    table->item(row, 1)->setText(added.section('=', 1));
                }
                dialog.findChild<QAbstractButton*>(accept ? "ok_button" : "cancel_button")->click();
            });
            drop_palette_item(item);
            QCOMPARE(shown_rows.join(','), defaults);
            if (!accept)
                QCOMPARE(part_names(), QStringList{"g"});
        }
        // Ends the override, so that later drops do not count as made with Shift.
        set_keyboard_modifiers_for_test(std::nullopt);
        const auto& parts = ShownCircuit::circuit().get_components();
        QCOMPARE(parts.size(), std::size_t(2));
        // The new part is whichever is not g, at either end of the list.
        Component* part = parts.back()->name() == "g" ? parts.front() : parts.back();
        QCOMPARE(QString::fromStdString(part->get_type()), item);
        QVERIFY(part->find_port(port.toStdString()));
        // The part is one edit.
        ShownCircuit::document().undo();
        QCOMPARE(part_names(), QStringList{"g"});
    }

    // A value the new part refuses is told while the editor is open, under
    // the name the part is placed with; the typed rows stay for mending.
    void a_refused_value_is_told_in_the_editor_under_the_new_parts_name()
    {
        ShownCircuit shown;
        shown.open(adder);
        set_keyboard_modifiers_for_test(Qt::ShiftModifier);
        DialogAnswerer answers;
        // The first click on ok_button brings up the error dialog, which the OK queued below
        // answers. The click then returns with the editor still open, and the second click accepts
        // 7.
        answers.act([](QWidget& dialog) {
            auto* table = dialog.findChild<QTableWidget*>("tableWidget");
            table->item(0, 1)->setText("abc");
            dialog.findChild<QAbstractButton*>("ok_button")->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(table->item(0, 1)->text(), QString("abc"));
            table->item(0, 1)->setText("7");
            dialog.findChild<QAbstractButton*>("ok_button")->click();
        });
        answers.press("OK");
        drop_palette_item("And");
        set_keyboard_modifiers_for_test(std::nullopt);

        const QStringList names = part_names();
        QCOMPARE(names.size(), 2);
        // The default name depends on what was dropped before, so it is read from the circuit
        // instead of being written down here.
        const QString placed = names[0] == "g" ? names[1] : names[0];
        QCOMPARE(answers.seen().size(), 2);
        // Entry 0 is the parameter editor itself, entry 1 the error raised from it.
        QCOMPARE(answers.seen()[1].title, QString("Component creation error"));
        QCOMPARE(answers.seen()[1].text,
                 QString("And '%1': 'delay' = 'abc' is not a time of 0 ns or more.").arg(placed));
        QCOMPARE(ShownCircuit::circuit().find_component(placed.toStdString())->get_parameters().at("delay"),
                 std::string("7"));
    }

    void port_kinds_become_ports_of_the_circuit()
    {
        ShownCircuit shown;
        shown.open(adder);
        drop_palette_item("Inout Pin");
        {
            DialogAnswerer answers;
            // Accepts the width the dialog offers, which the check below expects to be 8. The
            // inout pin dropped before is one bit wide and asks nothing.
            answers.press("OK");
            drop_palette_item("Output Port");
            QCOMPARE(answers.seen()[0].title, QString("Enter Port Width"));
        }
        const auto& ports = ShownCircuit::circuit().get_ports();
        QCOMPARE(ports.size(), std::size_t(4));
        // Entries 0 and 1 are a and y of the adder; new ports follow in the order they were
        // dropped.
        QCOMPARE(ports[2]->width(), 1);
        QCOMPARE(ports[2]->get_direction(), PortDirection::Inout);
        QCOMPARE(ports[3]->width(), 8);
        QCOMPARE(ports[3]->get_direction(), PortDirection::Output);
        QCOMPARE(ShownCircuit::canvas().ports().size(), std::size_t(4));
    }

    void comment_kinds_get_their_text_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("note") << "Note" << "<Note>\n";
        QTest::newRow("label") << "Label" << "Label\n";
        QTest::newRow("box") << "Box" << "\n";
    }

    void comment_kinds_get_their_text()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        ShownCircuit shown;
        shown.open(adder);
        drop_palette_item(kind);
        QCOMPARE(ShownCircuit::canvas().free_comments().size(), std::size_t(1));
        GuiComment* comment = *ShownCircuit::canvas().free_comments().begin();
        QCOMPARE(QString::fromStdString(comment->get_dict()->text()), text);
    }

    void a_dropped_circuit_file_is_added_under_its_own_type_name()
    {
        ShownCircuit shown;
        shown.open(adder);
        shown.write("my adder.ctc", adder);
        {
            DialogAnswerer answers;
            answers.press("Add to Circuit");
            answers.press("OK"); // the suggested type name
            drop_file(shown.path("my adder.ctc"));
            QCOMPARE(answers.seen()[0].title, QString("Add or Open?"));
            QCOMPARE(answers.seen()[0].text,
                     QString("Should be dropped file be opened as a new file or added to the ciruit?"));
            QCOMPARE(answers.seen()[0].buttons, (QStringList{"Open as New", "Add to Circuit", "Cancel"}));
            QCOMPARE(answers.seen()[1].title, QString("Type Name:"));
        }
        const auto& parts = ShownCircuit::circuit().get_components();
        QCOMPARE(parts.size(), std::size_t(2));
        Component* added = parts.back()->name() == "g" ? parts.front() : parts.back();
        // The suggested name is the file name without its suffix and with the space made an
        // underscore: my adder.ctc gives my_adder.
        QCOMPARE(added->get_type(), std::string("my_adder"));
        QCOMPARE(ShownCircuit::canvas().nodes().size(), std::size_t(2));
    }

    void a_malformed_circuit_file_is_told_with_its_line()
    {
        ShownCircuit shown;
        shown.open(adder);
        // The second line names a type that does not exist, so the file is found but cannot be
        // read as a circuit.
        shown.write("broken.ctc", "Pin Input a\nUnit Frobnicate x\n");
        DialogAnswerer answers;
        answers.press("Add to Circuit");
        answers.press("OK"); // the suggested type name
        answers.press("OK");
        drop_file(shown.path("broken.ctc"));
        // The error comes last, after the choice between adding and opening and the question for
        // the type name.
        QCOMPARE(answers.seen().last().title, QString("Element creation error"));
        QVERIFY2(answers.seen().last().text.contains("broken.ctc"), qPrintable(answers.seen().last().text));
        QCOMPARE(part_names(), QStringList{"g"});
    }

    void other_files_are_ignored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case sequence") << "s.TV";
        QTest::newRow("text") << "notes.txt";
    }

    void other_files_are_ignored()
    {
        QFETCH(QString, name);
        ShownCircuit shown;
        shown.open(adder);
        // No answers are queued, since such a file is to be passed over without a question,
        // whatever it contains.
        drop_file(shown.write(name, "anything\n"));
        QCOMPARE(part_names(), QStringList{"g"});
    }
};

// Supplies the main function. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
TAVRION_GUI_APP_TEST_MAIN(ElementDropTest)
#include "ElementDropTest.moc"
