/*
 * Builds popup menus from lists of entries and checks what they show and which callbacks run. A
 * test that opens a menu first tells a DialogAnswerer what to do, then calls run(), and afterwards
 * looks at what a Recorder noted, what the answerer saw or what the menu holds. The tests of
 * icons, flags and equal captions open nothing and read the actions straight from the menu.
 */
#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "app/GuiResources.h"
#include "common/PopupMenu.h"

#include <QAction>
#include <QtTest>

#include <string>
#include <vector>

namespace {

// Entries whose callbacks note their caption, and whether the menu was still
// on screen when they ran.
struct Recorder {
    // Captions in the order their callbacks ran, so a callback that ran twice would stand here
    // twice.
    QStringList ran;
    // Stays true once a callback has found the menu visible, whatever later ones find.
    bool ran_while_shown = false;
    // Set after the menu is built, since its constructor already takes the callbacks. While this
    // is null, ran_while_shown stays false.
    PopupMenu* menu = nullptr;

    // The callback keeps this and the text pointer, not copies: the Recorder must stay in place
    // for as long as the callback may run, and text must be a literal or live as long.
    std::function<void()> note(const char* text)
    {
        return [this, text] {
            ran << QString::fromLatin1(text);
            ran_while_shown = ran_while_shown || (menu && menu->isVisible());
        };
    }
};

} // namespace

class PopupMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_resources(); }

    void choice_runs_its_callback_once_after_the_menu_closed_and_dismissal_runs_nothing_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("chosen") << true << QStringList{QStringLiteral("Second")};
        QTest::newRow("dismissed") << false << QStringList{};
    }

    void choice_runs_its_callback_once_after_the_menu_closed_and_dismissal_runs_nothing()
    {
        QFETCH(bool, choose);
        QFETCH(QStringList, ran);
        Recorder recorder;
        PopupMenu menu({{"First", recorder.note("First")}, {}, {"Second", recorder.note("Second")}}, QString());
        recorder.menu = &menu;
        DialogAnswerer answerer;
        if (choose)
            answerer.choose(QStringLiteral("Second"));
        else
            answerer.dismiss();
        menu.run(QPoint(100, 100));
        QCOMPARE(recorder.ran, ran);
        QVERIFY(!recorder.ran_while_shown);
        // An entry written as {} is seen as "|", so chosen or dismissed, the menu must have shown
        // two entries with a separator between them.
        QCOMPARE(answerer.seen().at(0).entries,
                 (QStringList{QStringLiteral("First"), QStringLiteral("|"), QStringLiteral("Second")}));
    }

    void entries_added_later_leave_the_earlier_ones_in_place()
    {
        Recorder recorder;
        PopupMenu menu({{"Early", recorder.note("Early")}}, QString());
        // Each pass adds a separator and one entry, which makes 1 + 20 * 2 = 41 actions with the
        // first. The added callbacks note "Later", so a mix-up with "Early" would show in ran.
        for (int list = 0; list < 20; ++list)
            menu.add_entries({{}, {"Later " + std::to_string(list), recorder.note("Later")}});
        QCOMPARE(menu.actions().size(), 41);
        DialogAnswerer answerer;
        answerer.choose(QStringLiteral("Early"));
        menu.run(QPoint(10, 10));
        QCOMPARE(recorder.ran, QStringList{QStringLiteral("Early")});
    }

    void equal_texts_both_show_and_the_later_one_is_found()
    {
        PopupMenu menu({{"Same", [] {}}, {"Other", [] {}}, {"Same", [] {}}}, QStringLiteral("Title"));
        QCOMPARE(menu.title(), QStringLiteral("Title"));
        QCOMPARE(menu.actions().size(), 3);
        QCOMPARE(menu.action_for("Same"), menu.actions().at(2));
        QCOMPARE(menu.action_for("Other"), menu.actions().at(1));
        QCOMPARE(menu.action_for("Missing"), nullptr);
    }

    void icons_come_from_the_theme_or_the_program_and_an_unknown_name_shows_none()
    {
        // Where an entry has two strings, the first names the icon and the second is the caption,
        // by which action_for finds it.
        PopupMenu menu({{"edit-delete", "Delete", [] {}},
                        {"No Such Image", [] {}},
                        {"", "Plain", [] {}},
                        {"insert-text", "Sub", {{"Inner", [] {}}}}},
                       QString());
        // A QIcon that is not null may still have no image to draw, so the test asks for a pixmap.
        QVERIFY(!menu.action_for("Delete")->icon().pixmap(16, 16).isNull());
        QVERIFY(!menu.action_for("Sub")->icon().pixmap(16, 16).isNull());
        for (const char* bare : {"No Such Image", "Plain"}) {
            QAction* action = menu.action_for(bare);
            QVERIFY2(action->icon().pixmap(16, 16).isNull(), bare);
            QVERIFY2(action->isEnabled(), bare);
        }
    }

    void flags_and_sub_menus_take_their_entries_shape()
    {
        // The flags after a callback are enabled, checkable and checked, in that order; the flag
        // after a sub-menu's list is enabled.
        PopupMenu menu({{"Ticked", [] {}, true, true, true},
                        {"Box", [] {}, true, true, false},
                        {"Group", {{"A", [] {}}, {}, {"B", [] {}}}},
                        {"Closed", {{"C", [] {}}}, false}},
                       QString());
        QVERIFY(menu.action_for("Ticked")->isCheckable() && menu.action_for("Ticked")->isChecked());
        QVERIFY(menu.action_for("Box")->isCheckable() && !menu.action_for("Box")->isChecked());
        QMenu* group = menu.action_for("Group")->menu();
        QVERIFY(group && group->title() == QStringLiteral("Group"));
        QCOMPARE(group->actions().size(), 3);
        QVERIFY(group->actions().at(1)->isSeparator());
        QVERIFY(menu.action_for("Closed")->menu() && !menu.action_for("Closed")->isEnabled());
    }

    void a_disabled_entry_cannot_be_chosen()
    {
        Recorder recorder;
        PopupMenu menu({{"Off", recorder.note("Off"), false}, {"On", recorder.note("On")}}, QString());
        DialogAnswerer answerer;
        answerer.choose(QStringLiteral("Off"));
        menu.run(QPoint(50, 50));
        QVERIFY(recorder.ran.isEmpty());
        QCOMPARE(answerer.seen().at(0).enabled_entries, QStringList{QStringLiteral("On")});
    }

    void an_empty_menu_returns_when_dismissed()
    {
        PopupMenu menu({}, QString());
        DialogAnswerer answerer;
        answerer.dismiss();
        menu.run(QPoint(0, 0));
        QVERIFY(menu.actions().isEmpty());
    }
};

TAVRION_GUI_TEST_MAIN(PopupMenuTest)
#include "PopupMenuTest.moc"
