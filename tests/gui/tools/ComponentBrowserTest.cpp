/*
 * Drives the application's own component browser from the category list to the canvas. A test
 * selects a category in one list widget, reads the element texts from the other, and compares
 * order, tool tips and icons with tables kept here. For dragging, it takes the mime data that the
 * list's model produces and sends it to the scene in a hand-made drop event, then looks at the
 * shown circuit for the result. The browser belongs to the running application, so a selection
 * made by one test is still there when the next one starts.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "tools/ComponentBrowser.h"

#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

using Tips = QMap<QString, QString>;

ComponentBrowser& browser()
{
    return *GuiApp::instance()->get_component_browser();
}

QListWidget& list(const char* name)
{
    return *browser().findChild<QListWidget*>(name);
}

// The exact match has to give one item before front() is used. Selection is what counts as the
// category here: clearing it leaves current_category() empty, as a later test checks.
void select_category(const QString& name)
{
    const QList<QListWidgetItem*> found = list("_categories_list").findItems(name, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    found.front()->setSelected(true);
}

// Texts in row order, so a comparison with an expected list also checks the order of the items.
QStringList shown_items()
{
    QStringList texts;
    for (int row = 0; row < list("_component_list").count(); ++row)
        texts << list("_component_list").item(row)->text();
    return texts;
}

// What the list hands to a drag of its item in the row.
std::unique_ptr<QMimeData> drag_data(int row)
{
    // This is the model call a view makes when a drag starts. It returns a new object that the
    // caller owns, hence the unique_ptr.
    QAbstractItemModel* model = list("_component_list").model();
    return std::unique_ptr<QMimeData>(model->mimeData({model->index(row, 0)}));
}

// The event borrows the mime data and lives on the stack. That works because sendEvent returns
// only after the scene has handled the drop. A dialog opened by the drop must therefore have its
// answer set up before this call.
void drop_on_canvas(const QMimeData& data)
{
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(&data);
    event.setScenePos(QPointF(200, 200));
    event.setProposedAction(Qt::CopyAction);
    QCoreApplication::sendEvent(GuiApp::instance()->get_main_window()->get_scene(), &event);
}

// Serves both as the expected item texts and as the icon names, since each of these elements has
// an icon named like itself.
const QStringList logic{"And",      "Or",         "Xor",  "Nand",          "Nor",       "Xnor",        "Inv",
                        "High",     "Low",        "PullUp", "PullDown",    "Oscillator", "Step",       "ThreeStateBuf",
                        "BusBuffer", "D_flip_flop", "Demux1to4", "Const",  "Delay"};
const QStringList chips{"74LS00",  "74LS04",  "74LS08",  "74LS32", "74x74",   "74LS78A", "74LS125",
                        "74LS137", "74LS139", "74LS154", "74x174", "74LS191", "74LS244", "74x273",
                        "74LS283", "74LS374", "74x574",  "74x688", "74AS867"};

// Gives the icon column one entry per item where a whole category shares a picture. The test reads
// icons[row] for each item, so both lists need the same length: 19 chips need "74" 19 times.
QStringList repeated(const QString& text, qsizetype times)
{
    QStringList list;
    for (qsizetype i = 0; i < times; ++i)
        list << text;
    return list;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the start state can only be seen by
// the first of them. The later tests that look at items select their own category first.
class ComponentBrowserTest : public QObject {
    Q_OBJECT

private slots:
    // First, before any test chooses another category.
    void logic_is_shown_at_start_without_a_current_item()
    {
        QCOMPARE(browser().objectName(), QString("CircuitElementsWindow"));
        QCOMPARE(browser().windowTitle(), QString("Component Browser"));
        QCOMPARE(browser().current_category(), QString("Logic"));
        QCOMPARE(shown_items(), logic);
        QCOMPARE(list("_component_list").currentRow(), -1);
        QVERIFY(list("_component_list").dragEnabled());
        // Copied out, never moved: the palette keeps its item.
        QCOMPARE(list("_component_list").model()->supportedDragActions(), Qt::DropActions(Qt::CopyAction));
    }

    // The row's tag is also the category's name, which the test selects. The tool_tips column
    // holds only the exceptions: an item without an entry must show its own text as its tip, apart
    // from the 74 series, where chips without an entry are not compared.
    void every_category_lists_its_elements_with_their_icons_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<Tips>("tool_tips");
        QTest::newRow("Logic") << logic << logic << Tips();
        QTest::newRow("74 series") << chips << repeated("74", chips.size())
                                   << Tips{
                                          {"74LS00", "Quad 2-input NAND gate"},
                                          {"74LS283", "4-bit binary full adder (has carry in function)"},
                                          {"74AS867", "8-bit synchronous up/down counter, asynchronous clear"}};
        QTest::newRow("Plds") << QStringList{"ATF22V10C"} << QStringList{"74"}
                              << Tips{
                                     {"ATF22V10C", "A programmable logic device with 10 outputs and 12 inputs"}};
        QTest::newRow("Cpus") << QStringList{"MOS6502", "W65C02"} << QStringList{"MOS6502", "MOS6502"}
                              << Tips();
        QTest::newRow("Memories") << QStringList{"HM62256B", "27C64", "IDT7132LA"}
                                  << QStringList{"HM62256B", "27C64", "IDT7132LA"}
                                  << Tips{{"HM62256B", "64 kB SRAM"},
                                                            {"27C64", "8 kB EPROM"},
                                                            {"IDT7132LA", "2 kB dual-port SRAM"}};
        const QStringList structure{"Join", "Split", "Splice", "Circuit"};
        QTest::newRow("Structure") << structure << structure << Tips();
        // The shown texts and the icon names differ here, for example "Input Pin" with
        // PinInput.png, so they need separate lists in the same order.
        QTest::newRow("Ports") << QStringList{"Input Pin",  "Output Pin",  "Inout Pin", "Input Port",
                                              "Output Port", "Inout Port", "Const",     "NetStub"}
                               << QStringList{"PinInput",   "PinOutput",  "PinInout", "PortInput",
                                              "PortOutput", "PortInout", "Const",    "NetStub"}
                               << Tips();
        const QStringList other{"Note", "Box", "Label"};
        QTest::newRow("Other") << other << other << Tips();
    }

    void every_category_lists_its_elements_with_their_icons()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, icons);
        QFETCH(Tips, tool_tips);
        select_category(QTest::currentDataTag());
        QCOMPARE(browser().current_category(), QString(QTest::currentDataTag()));
        QCOMPARE(shown_items(), items);
        for (int row = 0; row < items.size(); ++row) {
            const QListWidgetItem* item = list("_component_list").item(row);
            // A chip's tool tip describes it; the checked ones stand in the table.
            if (tool_tips.contains(items[row]) || QTest::currentDataTag() != QString("74 series"))
                QCOMPARE(item->toolTip(), tool_tips.value(items[row], items[row]));
            // The icons are Qt resources, so "And" gives ":/default/Icons/And.png" and no file on
            // disk is needed.
            const QString file = ":/default/Icons/" + icons[row] + ".png";
            QVERIFY2(QFile::exists(file), qPrintable(file));
            // A QIcon can be non-null and still have nothing to draw, for instance when its file
            // cannot be read, so a real pixmap is asked for.
            QVERIFY2(!item->icon().pixmap(65, 65).isNull(), qPrintable(items[row]));
            // Every element is something the canvas knows how to make.
            const bool made_by_canvas = QStringList{"Circuit", "NetStub", "Note", "Box", "Label"}.contains(items[row]) ||
                                        items[row].endsWith(" Pin") || items[row].endsWith(" Port");
            // Elements outside the list above and without a " Pin" or " Port" ending must be known
            // to the component type table: "Join" and "Const" go this way, "Circuit" and "Input
            // Port" do not.
            QVERIFY2(made_by_canvas || is_component_type(items[row].toStdString()), qPrintable(items[row]));
        }
    }

    // The list follows the declarations of the shown circuit as edits change
    // them; with no category selected, it stays as it is.
    void local_circuit_types_follow_the_shown_circuit()
    {
        ShownCircuit shown;
        shown.open("Circuit Stage {\nPin Input i\n}\nUnit Stage s\n");
        select_category("Local Circuit Types");
        QCOMPARE(shown_items(), QStringList{"Stage"});
        QCOMPARE(list("_component_list").item(0)->toolTip(), QString("Stage"));
        QVERIFY(!list("_component_list").item(0)->icon().isNull());
        {
            // The answer is registered before the drop, because the dialog comes up while the drop
            // is being handled.
            DialogAnswerer answers;
            answers.press("OK"); // the suggested type name
            // "Circuit" belongs to the Structure category, and taking it from the browser would
            // mean leaving the category under test. A small model supplies equivalent drag data
            // instead. The data is already encoded when the model goes away, and the temporary
            // pointer lives until drop_on_canvas has returned.
            drop_on_canvas(*[] {
                QStandardItemModel palette;
                palette.appendRow(new QStandardItem("Circuit"));
                return std::unique_ptr<QMimeData>(palette.mimeData({palette.index(0, 0)}));
            }());
        }
        // No category is selected again before this check, so the new type must have reached the
        // list through the edit alone.
        QCOMPARE(shown_items(), (QStringList{"Stage", "TypeName"}));

        list("_categories_list").clearSelection();
        QCOMPARE(browser().current_category(), QString());
        // This circuit declares no types. The old two entries stay while nothing is selected, and
        // selecting the category again reads the new circuit and empties the list.
        shown.open("Unit And g\n");
        QCOMPARE(shown_items(), (QStringList{"Stage", "TypeName"}));
        select_category("Local Circuit Types");
        QCOMPARE(shown_items(), QStringList());
    }

    // A drag carries the list's own item data; the canvas reads the text.
    void a_dragged_element_is_made_on_the_canvas_data()
    {
        // The two rows take different ways on the canvas: a chip becomes a component of the
        // circuit, a note becomes a free comment.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("element");
        QTest::newRow("chip") << "74 series" << "74LS00";
        QTest::newRow("note") << "Other" << "Note";
    }

    void a_dragged_element_is_made_on_the_canvas()
    {
        QFETCH(QString, category);
        QFETCH(QString, element);
        ShownCircuit shown;
        // Starting from an empty circuit lets the checks below expect exactly one new object.
        shown.open("");
        select_category(category);
        const std::unique_ptr<QMimeData> data = drag_data(static_cast<int>(shown_items().indexOf(element)));
        QStandardItemModel decoded;
        // A standard item model stands in as the receiver, to show that the data is in Qt's item
        // model format and carries the element's text. Reading it does not use it up, so the same
        // data is dropped afterwards.
        QVERIFY(decoded.dropMimeData(data.get(), Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(decoded.item(0, 0)->text(), element);

        drop_on_canvas(*data);
        const auto& parts = ShownCircuit::circuit().get_components();
        // A note must leave the component list empty, so its arrival is checked among the canvas's
        // free comments.
        if (element == "Note") {
            QVERIFY(parts.empty());
            QCOMPARE(ShownCircuit::canvas().free_comments().size(), std::size_t(1));
        } else {
            QCOMPARE(parts.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(parts.front()->get_type()), element);
        }
    }
};

TAVRION_GUI_APP_TEST_MAIN(ComponentBrowserTest)
#include "ComponentBrowserTest.moc"
