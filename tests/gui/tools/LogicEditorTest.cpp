/*
 * Tests the window in which a programmable logic device's source is edited, working on real
 * circuits opened in the running GUI application. Most tests open a circuit, fetch an editor
 * through the application, change the source text or press a button, and then compare the editor's
 * widgets, the device on the canvas and the circuit's version counter. The editor and the device
 * hold separate copies of the program: the text moves to the device on apply and comes back on
 * undo or cancel. An apply puts a new device object in place of the old one, so tests look the
 * device up again by name afterwards. Answers to dialogs are queued before the call that raises
 * them, and editors are deleted after each test because the application reuses an open one.
 */
#include "Support/CanvasInput.h"
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/PLD/ATF22V10C.h"
#include "ParaMap.h"
#include "TestSequence/TestSequence.h"
#include "Verification/CircuitVerifier.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/RenameTextItem.h"
#include "tools/JedecFlashWindow.h"
#include "tools/LogicEditor.h"
#include "tools/PalAsmEditor.h"
#include "tools/PldProgramText.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QGraphicsScene>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

namespace {

using canvas_lookup::node;

GuiApp& app()
{
    return *GuiApp::instance();
}

// The example circuit as it is on disk. Its device "decoder" must carry exactly the text of
// decoder_program below, since several tests compare the two, so the example and the constant have
// to change together.
QByteArray decoder_circuit()
{
    return FixtureFolder::read(QStringLiteral(TAVRION_EXAMPLES_DIR "/pld_address_decoder.ctc"));
}

// The reference cast throws std::bad_cast if the named part is another kind of component. Call
// this again after an apply or an undo instead of keeping the reference, because an apply swaps
// the device object.
ATF22V10C& device(const char* name)
{
    return dynamic_cast<ATF22V10C&>(*node(name).get_component());
}

// Going through the application rather than constructing an editor matters: the application
// remembers which editor belongs to which device, and a second call for the same device gives back
// the same editor, switched to the read_only mode asked for.
LogicEditor& open_editor(const char* name, bool read_only = false)
{
    return *app().open_logic_editor(node(name).get_component(), &node(name), read_only);
}

template <typename Widget>
Widget& field(LogicEditor& editor, const char* name)
{
    // Widgets are found by their object names, so renaming one in the editor breaks the tests
    // here. A missing widget ends the whole test program through qFatal, as a helper that returns
    // a reference has no way to return from the test the way QVERIFY does.
    auto* widget = editor.findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s in the editor", name);
    return *widget;
}

PalAsmEditor& source(LogicEditor& editor)
{
    return field<PalAsmEditor>(editor, "source_edit");
}

// True only when both Apply and OK are enabled. Its negation therefore says that at least one of
// them is disabled, not necessarily both.
bool can_apply(LogicEditor& editor)
{
    return field<QPushButton>(editor, "apply_button").isEnabled()
           && field<QPushButton>(editor, "ok_button").isEnabled();
}

// The source with its first occurrence of `what` replaced.
void edit_source(LogicEditor& editor, const QString& what, const QString& with)
{
    // Text that isn't found is fatal, so that a changed example can't turn an edit into a no-op
    // and let a test pass for nothing. setPlainText also puts the cursor back at the start, which
    // matters to tests that look at the cursor afterwards.
    QString text = source(editor).toPlainText();
    const int at = text.indexOf(what);
    if (at < 0)
        qFatal("'%s' is not in the source", qPrintable(what));
    source(editor).setPlainText(text.replace(at, what.size(), with));
}

// The mismatches of the document's sequence on the shown circuit as it is.
int mismatches()
{
    // Overrides the verifier's reporting hook to count the mismatches, which lets a test state an
    // exact number instead of only pass or fail.
    class Counter : public CircuitVerifier {
    public:
        using CircuitVerifier::CircuitVerifier;
        int count = 0;

    protected:
        void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override { ++count; }
    };
    // A test sequence must have been loaded into the document before this is called, because its
    // end time is read without a null check. Passing that end time makes the run cover the whole
    // sequence.
    TestSequence* sequence = ShownCircuit::document().get_test_sequence();
    Counter verifier(&ShownCircuit::circuit(), sequence, true, sequence->end_time());
    verifier.run();
    return verifier.count;
}

// A point on the node's body, below its name row.
// A point of the box below its name row where no port or wire lies over it:
// circuit ports stand above every box.
QPointF inside_of(const GuiNode& n)
{
    // Scans the body in steps of 3 units, starting 8 below the name row and 20 in from the left
    // edge. itemAt returns the topmost item at a point, so a match means that a click there
    // reaches the node and not something lying over it.
    const QGraphicsScene& scene = *n.scene();
    for (int y = n.name_row_height() + 8; y < n.box().bottom(); y += 3)
        for (int x = n.box().left() + 20; x < n.box().right() - 8; x += 3)
            if (scene.itemAt(n.mapToScene(QPointF(x, y)), QTransform()) == &n)
                return n.mapToScene(QPointF(x, y));
    // Reached when no grid point was free, for instance on a box too small for the margins. This
    // point isn't checked for items above it.
    return n.mapToScene(n.boundingRect().center() + QPointF(0, 8));
}

int version()
{
    return canvas_lookup::version();
}

// The name the newest edit was begun with, as its snapshot records it.
QString last_edit_name()
{
    // The name of an edit is stored as the "next action" of the snapshot taken before it, hence
    // current - 1: with the current version at 1, snapshot 0 is read. An unreadable snapshot or a
    // missing entry gives an empty string, which then fails the caller's comparison.
    LaidOutCircuit& circuit = ShownCircuit::circuit();
    QFile snapshot(circuit.get_snapshot_path(false, circuit.get_versions().current - 1));
    if (!snapshot.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(snapshot.readAll());
    // Splitting at the quotes from here on makes field 0 the keyword part and field 1 the name, so
    // MetaData NextAction "Updated PLD source" yields Updated PLD source.
    const int at = text.indexOf(QStringLiteral("MetaData NextAction \""));
    return at < 0 ? QString() : text.mid(at).section(QLatin1Char('"'), 1, 1);
}

// Line numbers in the error messages count from the first line of this text: device type 1, name
// 2, pin rows 3 and 4, then RAM 5, ROM 6, IO 7, OE 8 and WE 9. The name line is in capitals while
// the instance is called "decoder", and there is no final line feed; tests that compare composed
// or written text allow for both.
const std::string decoder_program = "GAL22V10\nDECODER\n"
                                    "PHI2 A15 A14 A13 RW NC NC NC NC NC NC GND\n"
                                    "NC   /RAM /ROM /IO /OE /WE NC NC NC NC NC VCC\n"
                                    "RAM = /A15 * PHI2\n"
                                    "ROM = A15 * A14\n"
                                    "IO  = A15 * /A14 * /A13\n"
                                    "OE  = RW\n"
                                    "WE  = /RW * PHI2\n"
                                    "DESCRIPTION\n"
                                    "Address decoder: RAM 0000-7FFF, I/O 8000-9FFF, ROM C000-FFFF.";

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once for each
// row.
class LogicEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Called by Qt Test after each test function and each data row, also when the test failed. The
    // editors are deleted at once rather than with deleteLater, so none is left when the next test
    // looks for editors in the main window.
    void cleanup()
    {
        // Editors left open would follow the next test's device of the same name.
        qDeleteAll(app().get_main_window()->findChildren<LogicEditor*>());
    }

    void the_editor_shows_the_device_program_in_its_fields()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");

        QCOMPARE(editor.windowTitle(), QStringLiteral("Logic Editor"));
        QCOMPARE(editor.size(), QSize(908, 610));
        QVERIFY(editor.isFloating());
        // Pairs of object name and visible caption. Both are compared character for character, so
        // a change to either in the editor's form has to be made here as well.
        const std::pair<const char*, const char*> captions[] = {
            {"label_5", "Component:"},      {"label_2", "Device Type:"},          {"label_4", "Descriprion:"},
            {"label", "GalAsm Source"},     {"help_button", "Help!"},             {"flash_button", "JEDEC / Flash..."},
            {"_import_button", "Import..."}, {"_export_button", "Export..."},     {"apply_button", "Apply"},
            {"ok_button", "OK"},            {"cancel_button", "Cancel"},
        };
        for (const auto& [name, caption] : captions) {
            auto* widget = editor.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(widget, name);
            // Labels and buttons share no base class with a text() method, so the caption is read
            // through the Qt property "text", which both have.
            const QString text = widget->property("text").toString();
            QCOMPARE(text, QString::fromLatin1(caption));
        }
        QCOMPARE(field<QLineEdit>(editor, "_component_name").text(), QStringLiteral("decoder"));
        QVERIFY(!field<QLineEdit>(editor, "_component_name").isEnabled());
        QCOMPARE(field<QComboBox>(editor, "_device_combo_box").itemText(0), QStringLiteral("GAL22V10"));
        // The device type and name lines are shown in fields of their own, so the source starts at
        // the first pin row. It ends with the last equation's line feed, because the DESCRIPTION
        // line is left out and the text after it goes to the description field.
        QVERIFY(source(editor).toPlainText().startsWith(QStringLiteral("PHI2 A15")));
        QVERIFY(source(editor).toPlainText().endsWith(QStringLiteral("WE  = /RW * PHI2\n")));
        QCOMPARE(field<QTextEdit>(editor, "_desc_text_edit").toPlainText(),
                 QStringLiteral("Address decoder: RAM 0000-7FFF, I/O 8000-9FFF, ROM C000-FFFF."));
        QVERIFY(can_apply(editor));
        QVERIFY(field<QPushButton>(editor, "flash_button").isEnabled());
        QCOMPARE(editor.component_path(), std::string("decoder"));
    }

    // The text column is loaded; device, source and description are what the fields must show
    // then, and composed is what the editor puts together from them. Composing writes the device
    // type, the instance name, the source, a bare DESCRIPTION line and the description.
    void a_program_loads_and_composes_back_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("composed");
        QTest::newRow("five lines") << "GAL22V10\ndecoder\nA=B\nDESCRIPTION\nnotes"
                                    << "GAL22V10" << "A=B\n" << "notes"
                                    << "GAL22V10\ndecoder\nA=B\nDESCRIPTION\nnotes";
        QTest::newRow("the name line is the instance's") << "G\nOTHER\nA=B\nDESCRIPTION\n" << "G" << "A=B\n" << ""
                                                         << "G\ndecoder\nA=B\nDESCRIPTION\n";
        // The source field shows the text without a line feed, and composing adds one so that
        // DESCRIPTION starts on its own line. A source that already ends in a line feed gets no
        // second one, as the row above shows.
        QTest::newRow("no final line feed, no description") << "G\nn\nA=B" << "G" << "A=B" << ""
                                                            << "G\ndecoder\nA=B\nDESCRIPTION\n";
        // The line feed added after the source is also added to an empty one, which leaves a blank
        // line between the name and DESCRIPTION.
        QTest::newRow("empty source") << "G\nn\nDESCRIPTION\nd" << "G" << "" << "d"
                                      << "G\ndecoder\n\nDESCRIPTION\nd";
        QTest::newRow("the keyword in a comment is no description")
            << "G\nn\n; DESCRIPTION below\nA=B\nDESCRIPTION\nd" << "G" << "; DESCRIPTION below\nA=B\n" << "d"
            << "G\ndecoder\n; DESCRIPTION below\nA=B\nDESCRIPTION\nd";
        // Blanks before the keyword and a comment after it still make a description line. Neither
        // is kept: the composed text has the bare keyword.
        QTest::newRow("blanks and a comment around the keyword") << "G\nn\nA=B\n  DESCRIPTION ; x\nd\ne" << "G"
                                                                 << "A=B\n" << "d\ne"
                                                                 << "G\ndecoder\nA=B\nDESCRIPTION\nd\ne";
        QTest::newRow("the keyword inside a word is no description")
            << "G\nn\nA=B\nNODESCRIPTION\n" << "G" << "A=B\nNODESCRIPTION\n" << ""
            << "G\ndecoder\nA=B\nNODESCRIPTION\nDESCRIPTION\n";
        // Without a second line feed there is a device line but no source, so the "n" is taken as
        // the name line and replaced by the instance name.
        QTest::newRow("fewer than two line feeds") << "GAL22V10\nn" << "GAL22V10" << "" << ""
                                                   << "GAL22V10\ndecoder\n\nDESCRIPTION\n";
        // Markup must come back literally. If the field read it as rich text, the tags would
        // vanish and &amp; would turn into a plain ampersand.
        QTest::newRow("the description is plain text") << "G\nn\nA=B\nDESCRIPTION\n<b>bold</b> &amp;" << "G"
                                                       << "A=B\n" << "<b>bold</b> &amp;"
                                                       << "G\ndecoder\nA=B\nDESCRIPTION\n<b>bold</b> &amp;";
    }

    void a_program_loads_and_composes_back()
    {
        QFETCH(QString, text);
        QFETCH(QString, device);
        QFETCH(QString, source);
        QFETCH(QString, description);
        QFETCH(QString, composed);
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");

        editor.load_program_text(text.toStdString());

        // The loaded device type becomes the first entry of the combo box, even a type such as "G"
        // from the table.
        QCOMPARE(field<QComboBox>(editor, "_device_combo_box").itemText(0), device);
        // The leading :: is needed because QFETCH has declared a local QString named source, which
        // hides the helper function.
        QCOMPARE(::source(editor).toPlainText(), source);
        QCOMPARE(field<QTextEdit>(editor, "_desc_text_edit").toPlainText(), description);
        QCOMPARE(QString::fromStdString(editor.compose_program_text()), composed);
    }

    // The rule behind the rows: a line with an = outside a comment starts an equation, and later
    // lines are appended to it with comments cut and blank lines skipped. Lines before the first
    // equation and lines from DESCRIPTION onwards are copied unchanged.
    void the_pld_file_has_each_equation_on_one_line_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("written");
        const QString head = QStringLiteral("GAL22V10\nU1\n");
        QTest::newRow("pin lines and comments before the equations stay")
            << head + "; pins\nCLK A B ; first row\nA=B\n" << head + "; pins\nCLK A B ; first row\nA=B\n";
        // Only the comment is cut, not the blanks around it, and no separator is added. "Q = A * B
        // " and "  + C " join to a text with three blanks before the plus and one at the end.
        QTest::newRow("a continuation joins its equation, comments dropped")
            << head + "Q = A * B ; first\n  + C ; second\n" << head + "Q = A * B   + C \n";
        // With no blanks at the seam the parts meet directly: "Q = A" and "+ B" become "Q = A+ B".
        // R has an = of its own and so starts a new line.
        QTest::newRow("blank and comment lines inside the equations vanish")
            << head + "Q = A\n\n; note\n+ B\nR = C\n" << head + "Q = A+ B\nR = C\n";
        QTest::newRow("an = inside a comment starts nothing")
            << head + "Q = A ; x\n; Q = B is wrong\n+ C\n" << head + "Q = A + C\n";
        QTest::newRow("the description line and everything after it stay")
            << head + "Q = A\nDESCRIPTION ; text\nX = Y ; not an equation\n\n"
            << head + "Q = A\nDESCRIPTION ; text\nX = Y ; not an equation\n\n";
        QTest::newRow("the keyword in a comment ends nothing")
            << head + "Q = A\n; DESCRIPTION\n+ B\n" << head + "Q = A+ B\n";
        QTest::newRow("a description before any equation") << head + "DESCRIPTION\nA = B\n"
                                                           << head + "DESCRIPTION\nA = B\n";
        // An equation that was joined is closed with a line feed even if the input had none, while
        // an empty program stays empty.
        QTest::newRow("no final line feed") << head + "Q = A\n+ B" << head + "Q = A+ B\n";
        QTest::newRow("empty") << "" << "";
    }

    void the_pld_file_has_each_equation_on_one_line()
    {
        QFETCH(QString, program);
        QFETCH(QString, written);
        QCOMPARE(QString::fromStdString(join_equation_lines(program.toStdString())), written);
    }

    void write_pld_file_writes_the_present_text_cleaned()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        edit_source(editor, QStringLiteral("RAM = /A15 * PHI2\n"), QStringLiteral("RAM = /A15 ; low half\n * PHI2\n"));

        // Nothing has been applied at this point, so the file must come from the text in the
        // editor and not from the device's program.
        editor.write_pld_file(shown.file("out.pld"));

        std::string expected = decoder_program;
        expected.replace(expected.find("DECODER"), 7, "decoder");
        expected.replace(expected.find("RAM = /A15 * PHI2"), 17, "RAM = /A15  * PHI2");
        QCOMPARE(FixtureFolder::read(shown.path("out.pld")), QByteArray::fromStdString(expected + "\n"));
        // The editor's own path is built from the instance name in the circuit's folder. Writing
        // to out.pld doesn't change it.
        QCOMPARE(QString::fromStdString(editor.pld_file_path()), shown.path("decoder.pld"));
    }

    void apply_replaces_the_device_in_one_undoable_edit()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        // Kept only to compare addresses after the apply; it must not be dereferenced then, since
        // the device has been replaced.
        ATF22V10C* before = &device("decoder");
        const int start = version();
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = RW * PHI2"));
        QVERIFY(can_apply(editor));

        QVERIFY(editor.apply());

        ATF22V10C& after = device("decoder");
        QVERIFY(&after != before);
        // Replacing the device counts as a single version, so one undo is enough to take the whole
        // apply back.
        QCOMPARE(version(), start + 1);
        QCOMPARE(last_edit_name(), QStringLiteral("Updated PLD source"));
        QVERIFY(QString::fromStdString(after.program_text()).contains(QStringLiteral("OE  = RW * PHI2")));
        // The new device must take over the parameters of the old one. A replacement built from
        // the program text alone could fall back to another delay.
        QCOMPARE(after.get_parameters().map().at("delay"), std::string("15"));
        QVERIFY(!can_apply(editor));
        // The application keeps the editor under the new device.
        QCOMPARE(app().open_logic_editor(&after, &node("decoder"), false), &editor);

        // Undo has to restore the device and refresh the editor too, because after the apply the
        // editor holds no unapplied text that would need keeping.
        ShownCircuit::document().undo();
        QCOMPARE(device("decoder").program_text(), decoder_program);
        QCOMPARE(device("decoder").get_parameters().map().at("delay"), std::string("15"));
        QVERIFY(!source(editor).toPlainText().contains(QStringLiteral("OE  = RW * PHI2")));

        // Apply once more on the device the undo brought back.
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        QVERIFY(editor.apply());
        QVERIFY(QString::fromStdString(device("decoder").program_text()).contains(QStringLiteral("OE  = /RW")));
        QCOMPARE(app().open_logic_editor(&device("decoder"), &node("decoder"), false), &editor);
    }

    void the_applied_device_verifies_in_the_circuit()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        // The sequence has to be in the document before mismatches() runs, which reads it from
        // there.
        app().load_test_sequence(QStringLiteral(TAVRION_EXAMPLES_DIR "/pld_address_decoder.tv"));
        LogicEditor& editor = open_editor("decoder");
        // Adding a comment changes the text but not the logic. Zero mismatches afterwards shows
        // that the new device is wired into the circuit just as the old one was.
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = RW ; read strobe"));
        QVERIFY(editor.apply());
        QCOMPARE(mismatches(), 0);

        // Replaces the start of the equation written by the first apply, giving "OE  = /RW ; read
        // strobe". This second run also shows that the verifier does notice a wrong program, so
        // the zero above means something.
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        QVERIFY(editor.apply());
        // The inverted strobe makes _oe wrong in each of the 10 vectors.
        QCOMPARE(mismatches(), 10);
    }

    // Each row is an edit, the message it must cause and the program line the cursor must go to. A
    // cursor_line of 0 means that the cursor stays where it was.
    void a_refused_apply_changes_nothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cursor_line");
        // 11 names on the first row and 13 on the second pass the tokenizer's
        // own checks (GND is pin 12, VCC pin 24), so the count speaks.
        QTest::newRow("11 pins on the first line")
            << "PHI2 A15 A14 A13 RW NC NC NC NC NC NC GND\nNC " << "PHI2 A15 A14 A13 RW NC NC NC NC NC NC\nGND NC "
            << "There must be exactly 12 pins defined on the first pin line. You have specified 11." << 0;
        QTest::newRow("11 pins on the second line") << " NC VCC" << " NC"
                                                    << "There must be exactly 12 pins defined on the second pin "
                                                       "line. You have specified 11."
                                                    << 0;
        QTest::newRow("a syntax error on line 7") << "IO  = A15" << "IO  = A15 * *"
                                                  << "Syntax error on line 7: Identifier '' to short" << 7;
        // The quote is refused even inside a comment, since the circuit file stores the program
        // between double quotes and doesn't care about the program's own syntax.
        QTest::newRow("a double quote") << "OE  = RW" << "OE  = RW ; \"read\""
                                        << "A logic program cannot hold a double quote (line 8): it would end the "
                                           "program in the circuit file."
                                        << 0;
        // The pins and the syntax are fine here, so the error comes up only when the device is
        // built from the program. The refusal must be just as complete at that later stage.
        QTest::newRow("two AR terms, found by the build")
            << "WE  = /RW * PHI2" << "WE  = /RW * PHI2\nAR = A15 + A14"
            << "Error on line 10: AR expressions cannot have multiple terms." << 0;
    }

    void a_refused_apply_changes_nothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, message);
        QFETCH(int, cursor_line);
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        ATF22V10C* before = &device("decoder");
        const int start = version();
        // Compared again after the refusal, so that a failed apply can't mark the circuit as
        // changed.
        const bool unsaved = ShownCircuit::circuit().has_unsaved_changes();
        edit_source(editor, what, with);
        // Replacing the text left the cursor at the start. Moving it to the end first makes a
        // cursor that stayed put distinguishable from one that was sent to the first line.
        source(editor).moveCursor(QTextCursor::End);
        const int end_line = source(editor).textCursor().blockNumber();

        // The answer has to be queued before apply() is called, because the message box appears
        // inside that call.
        DialogAnswerer answers;
        answers.press(QStringLiteral("OK"));
        QVERIFY(!editor.apply());

        // value(0) gives an empty entry if no dialog appeared, so a missing message fails this
        // comparison instead of indexing past the end of the list.
        QCOMPARE(answers.seen().value(0).text, message);
        QCOMPARE(&device("decoder"), before);
        QCOMPARE(device("decoder").program_text(), decoder_program);
        QCOMPARE(version(), start);
        QCOMPARE(ShownCircuit::circuit().has_unsaved_changes(), unsaved);
        const int expected_block = cursor_line ? cursor_line - PalAsmEditor::first_line_number : end_line;
        QCOMPARE(source(editor).textCursor().blockNumber(), expected_block);
    }

    void a_read_only_editor_never_applies()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        shown.write("other.pld", "GAL22V10\nX\nA=B\nDESCRIPTION\n");
        LogicEditor& editor = open_editor("decoder", true);
        QVERIFY(!can_apply(editor));
        QVERIFY(source(editor).isReadOnly());
        QVERIFY(field<QTextEdit>(editor, "_desc_text_edit").isReadOnly());

        DialogAnswerer answers;
        answers.type_path(shown.path("other.pld"));
        // Import stays usable in a read-only editor and replaces the text shown, but it must not
        // enable the buttons. The direct call to apply() below checks that the refusal doesn't
        // rest on the buttons alone.
        field<QPushButton>(editor, "_import_button").click();
        QCOMPARE(source(editor).toPlainText(), QStringLiteral("A=B\n"));
        QVERIFY(!can_apply(editor));
        const int start = version();
        QVERIFY(!editor.apply());
        QCOMPARE(version(), start);

        // Opening it editable again enables it at once.
        QCOMPARE(&open_editor("decoder", false), &editor);
        QVERIFY(can_apply(editor));
        QVERIFY(!source(editor).isReadOnly());
    }

    void apply_refuses_in_a_read_only_circuit()
    {
        ShownCircuit shown;
        // The sub circuit comes from a file of its own, which is what makes it read only once it
        // is entered. The unit is given no program, so the editor shows the device's default one,
        // where the Q0.E=OE line edited below comes from.
        shown.write("lib.ctc", "Unit ATF22V10C p\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        app().enter_sub_circuit("u1");
        QVERIFY(!app().get_main_window()->is_editable());
        // The editor is opened as editable although the circuit is not, so the refusal has to come
        // from apply() itself.
        LogicEditor& editor = open_editor("p");
        ATF22V10C* before = &device("p");
        edit_source(editor, QStringLiteral("Q0.E=OE"), QStringLiteral("Q0.E=/OE"));
        // Taken from the root circuit because the canvas shows the sub circuit here.
        const int start = ShownCircuit::document().get_root_circuit()->get_versions().current;

        DialogAnswerer answers;
        answers.press(QStringLiteral("OK"));
        QVERIFY(!editor.apply());

        QVERIFY(answers.seen().value(0).text.contains(QStringLiteral("read only")));
        QCOMPARE(&device("p"), before);
        QCOMPARE(ShownCircuit::document().get_root_circuit()->get_versions().current, start);
    }

    void the_editor_follows_its_device_through_a_rename_and_closes_when_it_is_deleted()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit() + "Unit And g\n");
        // A QPointer turns null when its object is destroyed, which lets the test ask at the end
        // whether the editor still exists. A plain reference would dangle.
        QPointer<LogicEditor> editor = &open_editor("decoder");
        node("decoder").start_rename();
        node("decoder").rename(QStringLiteral("dec"), canvas_lookup::open_editor());

        QCOMPARE(editor->component_path(), std::string("dec"));
        QCOMPARE(field<QLineEdit>(*editor, "_component_name").text(), QStringLiteral("dec"));
        edit_source(*editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        QVERIFY(editor->apply());
        // The name line is written from the instance's present name, so the first apply after a
        // rename puts "dec" into the program.
        QVERIFY(QString::fromStdString(device("dec").program_text()).startsWith(QStringLiteral("GAL22V10\ndec\n")));

        // Removing another part leaves the editor open.
        node("g").set_selected(true);
        ShownCircuit::canvas().delete_selection();
        // Objects handed to deleteLater are destroyed when their event is handled, and the test
        // doesn't return to the event loop in between. Sending the events here makes a deletion
        // show at once, whether it is wanted or, as for this part, not.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);

        node("dec").set_selected(true);
        ShownCircuit::canvas().delete_selection();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    void unapplied_text_survives_other_edits_and_a_clean_editor_follows_the_device()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit() + "Unit And g\n");
        LogicEditor& editor = open_editor("decoder");
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        const QString edited = source(editor).toPlainText();

        // Renaming another part is an edit of the circuit that doesn't concern this device. It
        // must not reload the editor and lose the text typed so far.
        node("g").start_rename();
        node("g").rename(QStringLiteral("gate"), canvas_lookup::open_editor());
        QCOMPARE(source(editor).toPlainText(), edited);
        QVERIFY(can_apply(editor));

        // Once applied, the editor holds nothing of its own: an undo brings
        // the device's text back into it.
        QVERIFY(editor.apply());
        ShownCircuit::document().undo();
        // The line feed in the search text matters: the WE equation also contains /RW, but
        // followed by " * PHI2", so only the undone OE line could match.
        QVERIFY(!source(editor).toPlainText().contains(QStringLiteral("/RW\n")));
        // Skips the first two lines, 9 characters for "GAL22V10" and 8 for the name, each with its
        // line feed. The names differ in case: the editor composes "decoder", the device has
        // "DECODER".
        QCOMPARE(editor.compose_program_text().substr(17), device("decoder").program_text().substr(17));
    }

    void apply_without_a_node_on_the_canvas_is_refused()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit() + "Circuit S {\nPin Input a\n}\nUnit S s\n");
        LogicEditor& editor = open_editor("decoder");
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        // Entering another circuit takes the decoder's node off the canvas while its editor stays
        // open with unapplied text.
        app().enter_sub_circuit("s");
        const int start = ShownCircuit::document().get_root_circuit()->get_versions().current;

        DialogAnswerer answers;
        answers.press(QStringLiteral("OK"));
        QVERIFY(!editor.apply());

        QVERIFY(answers.seen().value(0).text.contains(QStringLiteral("not on the canvas")));
        QCOMPARE(ShownCircuit::document().get_root_circuit()->get_versions().current, start);
        app().leave_sub_circuit();
        // The refused text is still in the editor, so the same apply goes through once the node is
        // shown again.
        QVERIFY(editor.apply());
    }

    void a_device_inside_a_sub_circuit_is_applied_where_it_is_shown()
    {
        ShownCircuit shown;
        // Two instances of one circuit type, which makes it visible whether an apply changes the
        // type or just the instance that was entered.
        shown.open("Circuit S {\nUnit ATF22V10C p\n}\nUnit S s t\n");
        app().enter_sub_circuit("s");
        LogicEditor& editor = open_editor("p");
        // The path starts at the root circuit and joins the instance names with dots, so it
        // differs from the name on the canvas.
        QCOMPARE(editor.component_path(), std::string("s.p"));
        edit_source(editor, QStringLiteral("Q0.E=OE"), QStringLiteral("Q0.E=/OE"));

        QVERIFY(editor.apply());

        QVERIFY(QString::fromStdString(device("p").program_text()).contains(QStringLiteral("Q0.E=/OE")));
        app().leave_sub_circuit();
        // The edited type reaches the other instance too.
        for (const char* instance : {"s.p", "t.p"}) {
            auto* pld = dynamic_cast<ATF22V10C*>(
                ShownCircuit::document().get_root_circuit()->find_component_by_path(instance));
            QVERIFY2(pld && QString::fromStdString(pld->program_text()).contains(QStringLiteral("Q0.E=/OE")),
                     instance);
        }
    }

    void a_backslash_n_in_the_program_survives_a_save()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        // The C++ escapes put a backslash followed by the letter n, and two backslashes, into the
        // program. A save that didn't escape them itself could bring the first back as a line
        // break and the second as a single backslash.
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = RW ; C-like \\n and \\\\"));
        QVERIFY(editor.apply());
        const std::string applied = device("decoder").program_text();
        QVERIFY(QString::fromStdString(applied).contains(QStringLiteral("; C-like \\n and \\\\\n")));

        QVERIFY(ShownCircuit::document().save());
        // Reads the circuit from disk again, so the device below is built from the saved file and
        // not from what was in memory.
        shown.reopen();
        QCOMPARE(device("decoder").program_text(), applied);
    }

    void import_and_export_read_and_write_pld_files()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        // The file has carriage returns, a foreign name and a comment before a continuation. The
        // editor must drop the carriage returns and keep its own instance name, yet leave the
        // comment and the line break in the source.
        shown.write("in.pld", "GAL22V10\r\nOTHER\r\nA=B ; c\r\n+C\r\nDESCRIPTION\r\nfrom a file\r\n");
        {
            // Each step has an answerer in a scope of its own, so the dialogs it has seen are
            // counted from 0 again.
            DialogAnswerer answers;
            answers.type_path(shown.path("in.pld"));
            field<QPushButton>(editor, "_import_button").click();
        }
        QCOMPARE(source(editor).toPlainText(), QStringLiteral("A=B ; c\n+C\n"));
        QCOMPARE(field<QTextEdit>(editor, "_desc_text_edit").toPlainText(), QStringLiteral("from a file\n"));
        QCOMPARE(field<QLineEdit>(editor, "_component_name").text(), QStringLiteral("decoder"));
        // An import fills the editor only; the device keeps its program until an apply.
        QCOMPARE(device("decoder").program_text(), decoder_program);

        {
            DialogAnswerer answers;
            answers.type_path(shown.path("out.pld"));
            field<QPushButton>(editor, "_export_button").click();
            QCOMPARE(answers.seen().value(0).title, QStringLiteral("Save PLD File As..."));
        }
        // Export writes the joined form that the editor doesn't show: "A=B " without its comment
        // and "+C" become one line.
        QCOMPARE(FixtureFolder::read(shown.path("out.pld")),
                 QByteArray("GAL22V10\ndecoder\nA=B +C\nDESCRIPTION\nfrom a file\n"));

        {
            DialogAnswerer answers;
            answers.type_path(shown.path("missing.pld"));
            answers.press(QStringLiteral("OK"));
            field<QPushButton>(editor, "_import_button").click();
            // Entry 0 is the file dialog that took the path, so the message is entry 1.
            QCOMPARE(answers.seen().value(1).text,
                     QStringLiteral("File '%1' does not exist").arg(shown.path("missing.pld")));
        }
        QCOMPARE(source(editor).toPlainText(), QStringLiteral("A=B ; c\n+C\n"));
    }

    void an_export_into_an_unwritable_folder_is_reported()
    {
        const QString unwritable = QStringLiteral("/proc/self");
        // A user with full rights, such as root, may pass this check, and then the folder is no
        // example of an unwritable one, so the test is skipped rather than failed.
        if (access(QFile::encodeName(unwritable).constData(), W_OK) == 0)
            QSKIP("no folder that this user cannot write");
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        const QString target = unwritable + QStringLiteral("/decoder.pld");

        DialogAnswerer answers;
        answers.type_path(target);
        answers.press(QStringLiteral("OK"));
        field<QPushButton>(editor, "_export_button").click();

        QCOMPARE(answers.seen().value(1).text, QStringLiteral("File '%1' cannot be created.").arg(target));
        // A failed export must not leave an empty or partial file behind.
        QVERIFY(!QFileInfo::exists(target));
    }

    void an_instance_name_that_is_no_file_name_names_no_file()
    {
        ShownCircuit shown;
        shown.open("Unit ATF22V10C a..b\n");
        LogicEditor& editor = open_editor("a..b");
        // The dots are part of the name, not steps of the path.
        QCOMPARE(editor.find_component(), &device("a..b"));
        // The name "a..b" is valid for a part but contains two dots in a row, which a file name
        // built from it may not.
        const QString refusal = QStringLiteral(
            "The program file name 'a..b.pld' is not a plain file name: it must hold no '/', '\\' or '..'.");
        DialogAnswerer answers;
        answers.press(QStringLiteral("OK"));
        answers.press(QStringLiteral("OK"));

        field<QPushButton>(editor, "_export_button").click();
        editor.on_flash_button_clicked();

        // Exactly two dialogs, one refusal for each action. The export therefore stops before its
        // file dialog opens, which would have been counted as well.
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[0].text, refusal);
        QCOMPARE(answers.seen()[1].text, refusal);
        // The JEDEC window must not be tied to an editor that has no usable program file.
        QVERIFY(app().get_jedec_flash_window()->logic_editor() != &editor);
    }

    void ok_applies_and_hides_and_cancel_reloads_and_hides()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        edit_source(editor, QStringLiteral("OE  = RW"), QStringLiteral("OE  = /RW"));
        field<QPushButton>(editor, "ok_button").click();
        QVERIFY(editor.isHidden());
        QVERIFY(QString::fromStdString(device("decoder").program_text()).contains(QStringLiteral("OE  = /RW")));

        // OK hides the editor without destroying it, so opening the device again brings back the
        // same object.
        LogicEditor& again = open_editor("decoder");
        QCOMPARE(&again, &editor);
        edit_source(editor, QStringLiteral("OE  = /RW"), QStringLiteral("OE  = RW"));
        field<QPushButton>(editor, "cancel_button").click();
        QVERIFY(editor.isHidden());
        // The edit back to RW was never applied, so Cancel restores the inverted strobe that OK
        // had put into the device.
        QVERIFY(source(editor).toPlainText().contains(QStringLiteral("OE  = /RW")));
    }

    void the_help_box_is_wide_and_names_the_language_parts()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        DialogAnswerer answers;
        answers.press(QStringLiteral("Close"));
        field<QPushButton>(editor, "help_button").click();

        const DialogAnswerer::Seen seen = answers.seen().value(0);
        QCOMPARE(seen.title, QStringLiteral("Help"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        // Never wider than the screen, which is narrower offscreen.
        const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
        // On a screen 800 wide the box must be at least 800 wide, on one of 1920 at least 1000.
        QVERIFY2(seen.width >= std::min(1000, room), qPrintable(QString::number(seen.width)));
        for (const char* heading : {"<h3>About GalAsm</h3>", "<h4>Pin declarations</h4>", "<h4>Equations</h4>",
                                    "<h4>Logic Mode Expressions</h4>", "<h4>Register Mode Expressions</h4>",
                                    "<h4>Tristate Output</h4>"})
            QVERIFY2(seen.text.contains(QLatin1String(heading)), heading);
    }

    void the_jedec_window_gets_the_program_file_and_hides_with_its_editor()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        LogicEditor& editor = open_editor("decoder");
        JedecFlashWindow& jedec = *app().get_jedec_flash_window();

        field<QPushButton>(editor, "flash_button").click();

        QCOMPARE(jedec.logic_editor(), &editor);
        // The window is given the editor's own program file, named after the instance and placed
        // in the circuit's folder.
        QCOMPARE(jedec.pld_path(), shown.path("decoder.pld"));
        QVERIFY(jedec.isVisible());
        // hide_editor() takes the JEDEC window along, since that window works on this editor's
        // program.
        editor.hide_editor();
        QVERIFY(jedec.isHidden());
        QVERIFY(editor.isHidden());
    }

    void the_canvas_opens_one_editor_per_device()
    {
        ShownCircuit shown;
        shown.open(decoder_circuit());
        // The point must hit the node's body, because a port, a wire or the name row would react
        // to the mouse in its own way.
        const QPointF inside = inside_of(node("decoder"));
        canvas_input::show_around(inside);
        canvas_input::choose_in_context_menu(inside, QStringLiteral("Edit Logic..."));
        const QList<LogicEditor*> editors = app().get_main_window()->findChildren<LogicEditor*>();
        QCOMPARE(editors.size(), 1);
        QVERIFY(editors[0]->isVisible());
        QVERIFY(!editors[0]->is_read_only());
        editors[0]->hide();

        canvas_input::double_click(inside);
        // Comparing the lists of pointers shows that the double click brought back the hidden
        // editor and made no second one.
        QCOMPARE(app().get_main_window()->findChildren<LogicEditor*>(), editors);
        QVERIFY(editors[0]->isVisible());
    }

    void a_read_only_circuit_shows_the_program_read_only()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", "Unit ATF22V10C p\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        app().enter_sub_circuit("u1");
        const QPointF inside = inside_of(node("p"));
        canvas_input::show_around(inside);
        // The menu entry reads "Show Logic..." here instead of "Edit Logic...", so choosing it by
        // name checks the menu as well.
        canvas_input::choose_in_context_menu(inside, QStringLiteral("Show Logic..."));
        LogicEditor* editor = app().get_main_window()->findChild<LogicEditor*>();
        QVERIFY(editor && editor->is_read_only());
        QVERIFY(!can_apply(*editor));

        editor->hide();
        // The double click takes a different way to the editor than the menu does and must arrive
        // at the read-only mode too.
        canvas_input::double_click(inside);
        QVERIFY(editor->isVisible() && editor->is_read_only());
    }
};

// The include that follows is needed because a class with Q_OBJECT is defined in this source file
// and not in a header; without its moc output the program would not link.
TAVRION_GUI_APP_TEST_MAIN(LogicEditorTest)
#include "LogicEditorTest.moc"
