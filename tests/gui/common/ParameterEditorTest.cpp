/*
 * Drives ParameterEditor on a ParaMap the way a user would. DialogAnswerer runs a step function on
 * the open dialog while edit() waits, and the step adds, types into and removes rows and then
 * leaves by a button. The outcome is judged by the result of edit(), 1 for OK and 0 otherwise, and
 * by the map afterwards. Adding a row rebuilds the table in key order, so a row number used in a
 * step holds only until the next add.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"

#include "Error.h"
#include "ParaMap.h"
#include "common/ParameterEditor.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <map>
#include <string>

namespace {

using Entries = std::map<std::string, std::string>;

QTableWidget& table(QWidget& dialog)
{
    return *dialog.findChild<QTableWidget*>("tableWidget");
}

// Looks for the common base class, so push buttons and tool buttons are both found. As with a real
// user, clicking a disabled button does nothing.
void click(QWidget& dialog, const char* button)
{
    dialog.findChild<QAbstractButton*>(button)->click();
}

bool ok_enabled(QWidget& dialog)
{
    return dialog.findChild<QPushButton*>("ok_button")->isEnabled();
}

// The table as "key=value" lines, top to bottom.
QStringList rows(QWidget& dialog)
{
    QStringList lines;
    for (int row = 0; row < table(dialog).rowCount(); ++row)
        lines << table(dialog).item(row, 0)->text() + "=" + table(dialog).item(row, 1)->text();
    return lines;
}

// The row must exist already. The key is changed before the value, so the dialog sees the new key
// with the old value for a moment.
void set_row(QWidget& dialog, int row, const QString& key, const QString& value)
{
    table(dialog).item(row, 0)->setText(key);
    table(dialog).item(row, 1)->setText(value);
}

// Runs the editor on the map with `step` as the user; the dialog's result.
int edit(ParaMap& map, const std::function<void(QWidget&)>& step, const QString& help = QString())
{
    // The editor gets a pointer to the caller's map, which is how the result of OK reaches the
    // test.
    ParameterEditor editor(&map, help, nullptr);
    DialogAnswerer answers;
    // The step is registered first because edit() returns only once the dialog is closed.
    answers.act(step);
    return editor.edit();
}

} // namespace

class ParameterEditorTest : public QObject {
    Q_OBJECT

private slots:
    void rows_are_added_edited_and_removed_with_ok_following_them()
    {
        ParaMap map;
        // A failing QCOMPARE or QVERIFY returns from the lambda only, so the step needs a void
        // result and the checks after edit() still run.
        const int result = edit(map, [](QWidget& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Dialog"));
            QCOMPARE(table(dialog).rowCount(), 0);
            // An empty table is a valid state: OK is off only while some row is not acceptable.
            QVERIFY(ok_enabled(dialog));
            click(dialog, "_add_button");
            click(dialog, "_add_button");
            QCOMPARE(rows(dialog), (QStringList{"<key 1>=<value 1>", "<key 2>=<value 2>"}));
            QVERIFY(!ok_enabled(dialog));
            // The value stays a placeholder although the key is real, which alone keeps OK
            // disabled until the 8 is typed below.
            set_row(dialog, 0, "width", "<value 1>");
            set_row(dialog, 1, "9lives", "3");
            QVERIFY(!ok_enabled(dialog));
            table(dialog).item(0, 1)->setText("8");
            QVERIFY(ok_enabled(dialog));

            // A placeholder sorts after digits and before letters; a removed
            // one's number is not handed out again.
            click(dialog, "_add_button");
            // The rows were typed as width, then 9lives; adding a third sorts them, so width moves
            // from row 0 to row 2.
            QCOMPARE(rows(dialog), (QStringList{"9lives=3", "<key 3>=<value 3>", "width=8"}));
            QVERIFY(!ok_enabled(dialog));
            // The remove button acts on the current cell's row, so the placeholder in the middle
            // is made current first.
            table(dialog).setCurrentCell(1, 0);
            click(dialog, "_remove_button");
            QVERIFY(ok_enabled(dialog));
            click(dialog, "_add_button");
            QCOMPARE(rows(dialog), (QStringList{"9lives=3", "<key 4>=<value 4>", "width=8"}));
            set_row(dialog, 1, "2nd", "x");
            QVERIFY(ok_enabled(dialog));
            click(dialog, "ok_button");
        });
        QCOMPARE(result, 1);
        QCOMPARE(map.map(), (Entries{{"2nd", "x"}, {"9lives", "3"}, {"width", "8"}}));
    }

    void the_lower_of_two_rows_with_one_key_wins_and_a_cleared_key_drops_its_row()
    {
        ParaMap map("(a=1,b=2,c=3)");
        edit(map, [](QWidget& dialog) {
            // Now two rows have the key a, with values 1 and 2, and the next line clears the key
            // of c. Neither state disables OK.
            table(dialog).item(1, 0)->setText("a");
            table(dialog).item(2, 0)->setText("");
            QVERIFY(ok_enabled(dialog));
            // Adding a row makes the merge visible before OK: a=2 has replaced a=1, and the row
            // without a key is gone.
            click(dialog, "_add_button");
            QCOMPARE(rows(dialog), (QStringList{"<key 1>=<value 1>", "a=2"}));
            // The placeholder row sorts first and would keep OK disabled, so it is removed again.
            table(dialog).setCurrentCell(0, 0);
            click(dialog, "_remove_button");
            click(dialog, "ok_button");
        });
        QCOMPARE(map.map(), (Entries{{"a", "2"}}));
    }

    // Added rows live in the dialog until OK: Cancel or closing the window
    // leaves the caller's map as it was.
    void only_ok_writes_the_map_data()
    {
        QTest::addColumn<QString>("close_with");
        QTest::newRow("cancel") << "cancel_button";
        QTest::newRow("window closed") << "";
    }

    void only_ok_writes_the_map()
    {
        QFETCH(QString, close_with);
        ParaMap map("(delay=5)");
        const int result = edit(
            map,
            [close_with](QWidget& dialog) {
                // The help is given as HTML; its plain text shows that the tags were taken as
                // markup.
                QCOMPARE(dialog.findChild<QTextBrowser*>("_text_browser")->toPlainText(), QString("Delay in ns."));
                click(dialog, "_add_button");
                // The new row sorts before delay, as '<' comes before 'd', so row 1 is the old
                // delay row and row 0 the placeholder. Both are overwritten, which leaves size=4
                // and delay=7 in the dialog, and neither may reach the map.
                set_row(dialog, 1, "size", "4");
                set_row(dialog, 0, "delay", "7");
                if (close_with.isEmpty())
                    dialog.close();
                else
                    click(dialog, qPrintable(close_with));
            },
            "<b>Delay</b> in ns.");
        QCOMPARE(result, 0);
        QCOMPARE(map.map(), (Entries{{"delay", "5"}}));
    }

    // OK asks the caller's check first: its refusal is shown, and the dialog
    // stays open with the rows as typed until the user mends them.
    void a_refused_value_keeps_the_dialog_open_with_the_rows_as_typed()
    {
        ParaMap map("(delay=3,size=4)");
        ParameterEditor editor(&map, QString(), nullptr);
        QStringList checked;
        // The check refuses by throwing Error; the first argument becomes the title of the box and
        // the error's text its message.
        editor.check_before_accepting("Refused", [&checked](const ParaMap& rows) {
            checked << QString::fromStdString(rows.to_text());
            if (rows.at("delay") == "abc")
                throw Error("And 'gate': 'delay' = 'abc' is not a time of 0 ns or more.");
        });
        DialogAnswerer answers;
        answers.act([](QWidget& dialog) {
            table(dialog).item(0, 1)->setText("abc");
            // The click returns only after the check has thrown and the box with the refusal has
            // been answered, so the lines below see the dialog after it.
            click(dialog, "ok_button");
            QVERIFY(dialog.isVisible());
            QCOMPARE(rows(dialog), (QStringList{"delay=abc", "size=4"}));
            table(dialog).item(0, 1)->setText("12");
            click(dialog, "ok_button");
        });
        // This answers the refusal box, which opens while the step above is still running, so it
        // must be queued before edit() starts.
        answers.press("OK");

        QCOMPARE(editor.edit(), 1);

        // The editor itself is the first dialog seen, the refusal box the second.
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].title, QString("Refused"));
        QCOMPARE(answers.seen()[1].text, QString("And 'gate': 'delay' = 'abc' is not a time of 0 ns or more."));
        QCOMPARE(answers.seen()[1].icon, QMessageBox::Critical);
        // The check ran once per click on OK, each time with the rows as typed and not with the
        // caller's map.
        QCOMPARE(checked, (QStringList{"(delay=abc,size=4)", "(delay=12,size=4)"}));
        QCOMPARE(map.map(), (Entries{{"delay", "12"}, {"size", "4"}}));
    }

    // What the circuit file could not store is refused: OK stays disabled
    // and nothing reaches the map.
    void text_the_circuit_file_cannot_store_is_refused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "delay" << "10" << true;
        QTest::newRow("empty value") << "name" << "" << true;
        // Inside double quotes a blank, a comma and a hash are allowed, though each of them is
        // refused in a bare value.
        QTest::newRow("quoted blanks, comma and hash") << "program" << "\"a b,c#d\"" << true;
        QTest::newRow("two quoted parts") << "text" << "\"a b\"x\"c d\"" << true;
        // A row without a key is dropped, so the blank in its value does not matter.
        QTest::newRow("cleared key") << "" << "any thing" << true;
        QTest::newRow("blank in key") << "my key" << "1" << false;
        QTest::newRow("tab in key") << "my\tkey" << "1" << false;
        QTest::newRow("comma in key") << "a,b" << "1" << false;
        QTest::newRow("equals in key") << "a=b" << "1" << false;
        QTest::newRow("hash in key") << "a#b" << "1" << false;
        // Even balanced quotes are refused in a key; they help only in a value.
        QTest::newRow("quote in key") << "a\"b\"" << "1" << false;
        QTest::newRow("blank in value") << "size" << "1 2" << false;
        QTest::newRow("tab in value") << "size" << "1\t2" << false;
        QTest::newRow("comma in value") << "size" << "1,2" << false;
        QTest::newRow("hash in value") << "size" << "1#2" << false;
        QTest::newRow("unbalanced quote") << "program" << "\"a b" << false;
        // Quotes do not cover a line break, unlike a blank or a comma.
        QTest::newRow("line break in quotes") << "program" << "\"a\nb\"" << false;
        QTest::newRow("placeholder key after a blank") << " <key 3>" << "1" << false;
        // This key holds none of the characters refused above; its beginning "<key", shared with
        // the placeholders, is what keeps OK off.
        QTest::newRow("key starting like a placeholder") << "<keyboard>" << "1" << false;
        QTest::newRow("value starting like a placeholder") << "size" << "\t<values>" << false;
    }

    void text_the_circuit_file_cannot_store_is_refused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        ParaMap map;
        // Capturing by reference is fine here because the step runs inside edit(), while the
        // locals still exist.
        const int result = edit(map, [&](QWidget& dialog) {
            click(dialog, "_add_button");
            set_row(dialog, 0, key, value);
            QCOMPARE(ok_enabled(dialog), accepted);
            // A refused row is left through Cancel, since a click on the disabled OK would leave
            // the dialog open.
            click(dialog, accepted ? "ok_button" : "cancel_button");
        });
        QCOMPARE(result, accepted ? 1 : 0);
        Entries expected;
        // An accepted row with a cleared key still expects an empty map, although the result is 1.
        if (accepted && !key.isEmpty())
            expected[key.toStdString()] = value.toStdString();
        QCOMPARE(map.map(), expected);
        // What was accepted reads back from the text the file holds.
        QCOMPARE(ParaMap(map.to_text()).map(), map.map());
    }
};

TAVRION_GUI_APP_TEST_MAIN(ParameterEditorTest)
#include "ParameterEditorTest.moc"
