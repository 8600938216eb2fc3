/*
 * Checks the find window through its widgets and its signals. Clicks and key presses go to child
 * widgets found by object name, signal spies record the kind and text that the window sends out,
 * and the fake host collects the calls made on it as strings. The kind is compared as a number: 0
 * for nets, 1 for ports and 2 for components. Each test gets a new window and an emptied call
 * list.
 */
#include "Support/FakeShellHost.h"
#include "Support/TestMain.h"

#include "tools/FindWindow_.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Lets QVariant hold the enum, which value<FindItemType>() relies on when reading a spy's
// arguments. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FindItemType)

namespace {

// The kind is the first argument of the recorded signal. The spy must already hold more than
// `call` entries.
QString search_kind(const QSignalSpy& spy, int call = 0)
{
    return QString::number(static_cast<int>(spy.at(call).at(0).value<FindItemType>()));
}

} // namespace

// The window alone, on a host that records what it is asked; how the
// program's searches mark the canvas is CanvasNavigationTest's.
class FindWindowTest : public QObject {
    Q_OBJECT

    FakeShellHost host;
    // Declared after the host that it is constructed with, so it is also destroyed before it.
    std::unique_ptr<FindWindow_> window;

    FindWindow_& find_window() { return *window; }

    // The default type keeps button lookups short; other widgets name their type. The result is
    // dereferenced at once, so the name must exist in the window.
    template <typename Widget = QPushButton>
    Widget& child(const char* name)
    {
        return *window->findChild<Widget*>(name);
    }

    bool find_next_enabled() { return child("_find_next_button").isEnabled(); }

private slots:
    // Registers the enum at run time, so that the spies can store arguments of this type.
    void initTestCase() { qRegisterMetaType<FindItemType>(); }
    void init()
    {
        host.calls.clear();
        window = std::make_unique<FindWindow_>(host, nullptr);
    }
    void cleanup() { window.reset(); }

    void the_window_starts_searching_ports_with_find_next_enabled()
    {
        QCOMPARE(find_window().objectName(), QString("FindWindow_"));
        QCOMPARE(find_window().windowTitle(), QString("Find"));
        QVERIFY(find_window().isHidden());
        for (const char* name : {"_net_radio_button", "_port_radio_button", "_component_radio_button"})
            QVERIFY(!child<QRadioButton>(name).isChecked());
        // No radio button is checked yet, but Find Next is already on and sends kind 1, the ports.
        QVERIFY(find_next_enabled());
        QSignalSpy next(&find_window(), &FindWindow_::find_next);
        child("_find_next_button").click();
        QCOMPARE(next.size(), 1);
        QCOMPARE(search_kind(next), QString("1"));
    }

    // Find and Return send the text as typed, also an empty one; the window
    // searches nothing itself.
    void find_and_return_send_the_kind_and_the_text()
    {
        QSignalSpy found(&find_window(), &FindWindow_::find);
        child<QRadioButton>("_component_radio_button").click();
        child<QLineEdit>("_search_term_line_edit").setText(QString::fromUtf8("g*ä"));
        child("_find_button").click();
        QTest::keyClick(&child<QLineEdit>("_search_term_line_edit"), Qt::Key_Return);
        child<QLineEdit>("_search_term_line_edit").clear();
        QTest::keyClick(&child<QLineEdit>("_search_term_line_edit"), Qt::Key_Return);
        // One signal from the button and two from Return, the last with the field cleared.
        QCOMPARE(found.size(), 3);
        for (int call = 0; call < 3; ++call)
            QCOMPARE(search_kind(found, call), QString("2"));
        QCOMPARE(found.at(0).at(1).toString(), QString::fromUtf8("g*ä"));
        QCOMPARE(found.at(1).at(1).toString(), QString::fromUtf8("g*ä"));
        QCOMPARE(found.at(2).at(1).toString(), QString());
        QCOMPARE(host.calls, QStringList());
    }

    // Only the buttons switch Find Next; the main window's modes leave it.
    void find_next_follows_the_buttons_not_the_modes()
    {
        struct Step {
            const char* button;
            const char* kind;
            bool next_enabled;
        };
        for (const Step& step : {Step{"_net_radio_button", "0", false}, Step{"_port_radio_button", "1", true},
                                 Step{"_component_radio_button", "2", false}}) {
            child<QRadioButton>(step.button).click();
            QCOMPARE(find_next_enabled(), step.next_enabled);
            QSignalSpy next(&find_window(), &FindWindow_::find_next);
            // click() does nothing on a disabled button, so the net and component steps expect no
            // signal.
            child("_find_next_button").click();
            QCOMPARE(next.size(), step.next_enabled ? 1 : 0);
        }
        // The loop ended on the component button, which left Find Next off. Setting port mode
        // checks the port button but must not turn Find Next on. The kind sent by Find does follow
        // the mode, as the 0 after set_net_mode() shows.
        find_window().set_port_mode();
        QVERIFY(child<QRadioButton>("_port_radio_button").isChecked());
        QVERIFY(!find_next_enabled());
        find_window().set_net_mode();
        QVERIFY(child<QRadioButton>("_net_radio_button").isChecked());
        QSignalSpy found(&find_window(), &FindWindow_::find);
        child("_find_button").click();
        QCOMPARE(search_kind(found), QString("0"));
        find_window().set_component_mode();
        QVERIFY(child<QRadioButton>("_component_radio_button").isChecked());
    }

    // The window is shown and exposed first, so that being hidden at the end is the result of the
    // click.
    void close_takes_the_mark_away_and_hides_the_window()
    {
        find_window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&find_window()));
        child("_close_button").click();
        QCOMPARE(host.calls, QStringList{"remove_highlight"});
        QVERIFY(find_window().isHidden());
    }
};

TAVRION_GUI_TEST_MAIN(FindWindowTest)
#include "FindWindowTest.moc"
