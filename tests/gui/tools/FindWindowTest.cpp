#include "Support/CanvasInput.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "tools/FindWindow_.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(FindItemType)

namespace {

FindWindow_& find_window()
{
    return *GuiApp::instance()->get_find_window();
}

MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

template <typename Widget = QPushButton>
Widget& child(const char* name)
{
    return *find_window().findChild<Widget*>(name);
}

bool find_next_enabled()
{
    return child("_find_next_button").isEnabled();
}

QString search_kind(const QSignalSpy& spy, int call = 0)
{
    return QString::number(static_cast<int>(spy.at(call).at(0).value<FindItemType>()));
}

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<FindItemType>(); }

    // First: the window as the application made it.
    void the_window_starts_searching_ports_with_find_next_enabled()
    {
        QCOMPARE(find_window().objectName(), QString("FindWindow_"));
        QCOMPARE(find_window().windowTitle(), QString("Find"));
        QVERIFY(find_window().isHidden());
        for (const char* name : {"_net_radio_button", "_port_radio_button", "_component_radio_button"})
            QVERIFY(!child<QRadioButton>(name).isChecked());
        QVERIFY(find_next_enabled());
        QSignalSpy next(&find_window(), &FindWindow_::find_next);
        child("_find_next_button").click();
        QCOMPARE(next.size(), 1);
        QCOMPARE(search_kind(next), QString("1"));
    }

    // Find and Return send the text as typed, also an empty one.
    void find_and_return_send_the_kind_and_the_text()
    {
        QSignalSpy found(&find_window(), &FindWindow_::find);
        child<QRadioButton>("_component_radio_button").click();
        child<QLineEdit>("_search_term_line_edit").setText(QString::fromUtf8("g*ä"));
        child("_find_button").click();
        QTest::keyClick(&child<QLineEdit>("_search_term_line_edit"), Qt::Key_Return);
        child<QLineEdit>("_search_term_line_edit").clear();
        QTest::keyClick(&child<QLineEdit>("_search_term_line_edit"), Qt::Key_Return);
        QCOMPARE(found.size(), 3);
        for (int call = 0; call < 3; ++call)
            QCOMPARE(search_kind(found, call), QString("2"));
        QCOMPARE(found.at(0).at(1).toString(), QString::fromUtf8("g*ä"));
        QCOMPARE(found.at(1).at(1).toString(), QString::fromUtf8("g*ä"));
        QCOMPARE(found.at(2).at(1).toString(), QString());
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
            child("_find_next_button").click();
            QCOMPARE(next.size(), step.next_enabled ? 1 : 0);
        }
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
        child<QRadioButton>("_port_radio_button").click();
    }

    // Ctrl+F opens the window for ports; a pattern marks every match, Find
    // Next walks them, Close takes the mark away.
    void ctrl_f_a_pattern_and_find_next_mark_ports_on_the_canvas()
    {
        ShownCircuit shown;
        shown.open("Pin Input a1 a2 b\nUnit And g\n");
        canvas_input::show_around(QPointF(0, 0));
        find_window().set_net_mode();
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find_window().isVisible());
        QVERIFY(child<QRadioButton>("_port_radio_button").isChecked());

        child<QLineEdit>("_search_term_line_edit").setText("a*");
        QTest::keyClick(&child<QLineEdit>("_search_term_line_edit"), Qt::Key_Return);
        QSet<QString> marked;
        for (GuiPort* port : window().found_ports()) {
            QVERIFY(port->is_selected());
            marked << QString::fromStdString(port->path_name());
        }
        QCOMPARE(marked, (QSet<QString>{"a1", "a2", "g.a"}));
        QVERIFY(!ShownCircuit::canvas().find_port("b")->is_selected());
        GuiPort* first = window().current_port();
        QVERIFY(window().highlight_item());
        child("_find_next_button").click();
        QVERIFY(window().current_port() != first);
        QVERIFY(window().highlight_item());

        child("_close_button").click();
        QVERIFY(!window().highlight_item());
        QVERIFY(find_window().isHidden());
    }
};

TAVRION_GUI_APP_TEST_MAIN(FindWindowTest)
#include "FindWindowTest.moc"
