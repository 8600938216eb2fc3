/*
 * Opens each kind of message box through its Display function and checks what DialogAnswerer
 * recorded of it: title, text, icon, buttons and width. A box waits for its button, so the answers
 * are queued before the call and the records are read after it. One queued answer serves one box,
 * in the order of opening. Further tests cover the length limit, the escaping of control bytes, a
 * failing format and the least width.
 */
#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "common/MessageBoxes.h"

#include <QtTest>

#include <functional>
#include <string>

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void each_box_shows_its_title_text_icon_and_button_data();
    void each_box_shows_its_title_text_icon_and_button();
    void error_and_warning_texts_are_cut_at_1023_bytes_on_a_character_boundary();
    void quoted_control_bytes_are_shown_escaped_and_cut_after();
    void a_failing_format_shows_the_format_error_text();
    void info_box_is_at_least_the_asked_width();
};

using ShowBox = std::function<void()>;
// QtTest keeps table values by their meta type, so the function type has to be declared as one
// before addColumn() uses it.
Q_DECLARE_METATYPE(ShowBox)

void MessageBoxesTest::each_box_shows_its_title_text_icon_and_button_data()
{
    QTest::addColumn<ShowBox>("show");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("button");

    // The lambda below copies this string: it runs in the test function, when this function and
    // its locals are gone.
    const std::string name = "Zähler ‹7›";
    QTest::newRow("info") << ShowBox([] { DisplayInfo("Über", "Käfer läuft", 0); }) << "Über"
                          << "Käfer läuft" << int(QMessageBox::Information) << "Close";
    QTest::newRow("text") << ShowBox([] { DisplayText(QStringLiteral("nur Text")); }) << ""
                          << "nur Text" << int(QMessageBox::NoIcon) << "OK";
    QTest::newRow("alert") << ShowBox([] { DisplayAlert("Load Error", "Bad file"); }) << "Load Error" << "Bad file"
                           << int(QMessageBox::Critical) << "OK";
    QTest::newRow("critical") << ShowBox([] { DisplayCritical("Load Error", "Bad file"); }) << "Load Error"
                              << "Bad file" << int(QMessageBox::Critical) << "OK";
    // Outside text goes in as an argument; a "%" in it stays as it is.
    QTest::newRow("error") << ShowBox([name] { DisplayError("Copy error", "Cannot copy '%s': %d%%", name.c_str(), 9); })
                           << "Copy error" << "Cannot copy 'Zähler ‹7›': 9%" << int(QMessageBox::Critical) << "OK";
    // The arguments 50 and "50%s" give "50% of 50%s": the "%s" inside the argument is not expanded
    // a second time.
    QTest::newRow("warning") << ShowBox([] { DisplayWarning("Warnung", "%d%% of %s", 50, "50%s"); }) << "Warnung"
                             << "50% of 50%s" << int(QMessageBox::Warning) << "OK";
}

void MessageBoxesTest::each_box_shows_its_title_text_icon_and_button()
{
    QFETCH(ShowBox, show);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, button);

    DialogAnswerer answerer;
    // The button is found by its label, so the answer has to be queued with the text this row
    // expects.
    answerer.press(button);
    show();

    QCOMPARE(answerer.seen().size(), 1);
    const DialogAnswerer::Seen& seen = answerer.seen().front();
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    // Comparing the whole list also shows that the box has no second button.
    QCOMPARE(seen.buttons, QStringList{button});
    // With no parent the box belongs to no single window, so only application modality makes it
    // block all the others.
    QVERIFY(seen.parentless);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void MessageBoxesTest::error_and_warning_texts_are_cut_at_1023_bytes_on_a_character_boundary()
{
    const std::string plain(5000, 'a');
    // 1022 bytes, then a two-byte character that the cut at 1023 would split.
    const std::string split = std::string(1022, 'b') + "é and more";

    // Four boxes follow, and each uses up one queued answer.
    DialogAnswerer answerer;
    for (int i = 0; i < 4; ++i)
        answerer.press(QStringLiteral("OK"));
    DisplayError("Long", "%s", plain.c_str());
    DisplayWarning("Long", "%s", plain.c_str());
    DisplayError("Split", "%s", split.c_str());
    DisplayWarning("Split", "%s", split.c_str());

    QCOMPARE(answerer.seen().size(), 4);
    QCOMPARE(answerer.seen()[0].text, QString(1023, QLatin1Char('a')));
    QCOMPARE(answerer.seen()[1].text, QString(1023, QLatin1Char('a')));
    // The cut at 1023 would keep the first of the two bytes of "é", so the whole character is
    // dropped and the 1022 letters remain.
    QCOMPARE(answerer.seen()[2].text, QString(1022, QLatin1Char('b')));
    QCOMPARE(answerer.seen()[3].text, QString(1022, QLatin1Char('b')));
}

// A name from outside (a path typed on the command line, a file's bytes)
// may hold control bytes, which the box shows as "\x" and two digits; the
// limit holds for what is shown, so the escaped text is what is cut.
void MessageBoxesTest::quoted_control_bytes_are_shown_escaped_and_cut_after()
{
    const std::string path = "/tmp/a\x1b[31m\x7f.ctc";
    // Both ESC and DEL (0x7f) are escaped, while the printable "[31m" after the ESC stays as it
    // is.
    const QString shown = QStringLiteral("Cannot find the file '/tmp/a\\x1b[31m\\x7f.ctc'");
    // 1023 bytes as formatted, 1026 once the ESC is escaped.
    const std::string near_limit = std::string(1020, 'a') + "\x1b" + "zz";
    // ESC grows from one byte to four, so 1020 + 4 + 2 makes 1026. The cut at 1023 leaves three of
    // the four, "\x1": an escape may be split, unlike a UTF-8 character.
    const QString cut = QString(1020, QLatin1Char('a')) + QStringLiteral("\\x1");

    DialogAnswerer answerer;
    for (int i = 0; i < 4; ++i)
        answerer.press(QStringLiteral("OK"));
    DisplayError("File not found", "Cannot find the file '%s'", path.c_str());
    DisplayWarning("File not found", "Cannot find the file '%s'", path.c_str());
    DisplayError("Long", "%s", near_limit.c_str());
    DisplayWarning("Long", "%s", near_limit.c_str());

    QCOMPARE(answerer.seen().size(), 4);
    QCOMPARE(answerer.seen()[0].text, shown);
    QCOMPARE(answerer.seen()[1].text, shown);
    QCOMPARE(answerer.seen()[2].text, cut);
    QCOMPARE(answerer.seen()[3].text, cut);
}

void MessageBoxesTest::a_failing_format_shows_the_format_error_text()
{
    // A wide character the C locale cannot convert makes the C library's
    // formatting fail.
    const wchar_t smile[] = {0x263A, 0};
    DialogAnswerer answerer;
    answerer.press(QStringLiteral("OK"));
    // The "%ls" conversion depends on the locale in force, so this test needs the C locale for
    // characters. The box must still open, with a fixed text in place of the message.
    DisplayError("Broken", "%ls", smile);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().front().text, QStringLiteral("Format error in DisplayError() call."));
}

void MessageBoxesTest::info_box_is_at_least_the_asked_width()
{
    DialogAnswerer answerer;
    answerer.press(QStringLiteral("Close"));
    answerer.press(QStringLiteral("Close"));
    DisplayInfo("Note", "Hi", 0);
    DisplayInfo("Note", "Hi", 700);
    QCOMPARE(answerer.seen().size(), 2);
    // The box has to be narrower than 700 by itself, or the next check would prove nothing about
    // the asked width.
    QVERIFY2(answerer.seen()[0].width < 700, qPrintable(QString::number(answerer.seen()[0].width)));
    QVERIFY2(answerer.seen()[1].width >= 700, qPrintable(QString::number(answerer.seen()[1].width)));
}

TAVRION_GUI_TEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
