/*
 * Opens the context menu of a note with simulated input and checks its entries, the sub menus and
 * dialogs behind it, and the edits that result. A DialogAnswerer is filled before the menu opens
 * and afterwards holds what came up, in order: seen()[0] is the note's menu, seen()[1] the sub
 * menu or dialog reached from it. Adding the note is already one step in the edit count, and the
 * setters ending in _flag add none, so a count of 1 means that the menu changed nothing.
 */
#include "Support/CanvasFixture.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"

#include <QtTest>

namespace {

// A note at (200, 200) whose box (50, 50, 100, 50) lies clear of its text,
// which starts at the item's origin.
const QPointF where(200, 200);
const QRectF box_clear_of_text(50, 50, 100, 50);
// In the scene this is (210, 205), while the box spans 250 to 350 across and 250 to 300 down, so a
// request here meets the text, not the box.
const QPointF on_text = where + QPointF(10, 5);
const QPointF inside_box = where + QPointF(100, 75);

// The same list is expected for plain, styled and read-only notes: an entry that does not apply is
// disabled, not left out.
const QStringList all_entries{"Edit...", "|", "Text Colour...", "Font Size", "|", "Paint Background",
                              "Background Colour...", "|", "Show Border", "Border Colour...", "Border Thickness",
                              "Border Style"};

// Queue the answers before calling: the menu has been dealt with by the time context_menu returns,
// so seen() can be checked at once and callers can look at the edits straight after.
void open_menu(const QPointF& at, DialogAnswerer& answers)
{
    canvas_input::show_around(at);
    canvas_input::context_menu(at);
    QCOMPARE(answers.seen().isEmpty(), false);
}

} // namespace

class GuiCommentMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Painting decides whether the inside of the box counts as the note: switched off, a request
    // there must pass the note by.
    void no_menu_inside_an_unpainted_box()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, box_clear_of_text);
        note->set_paint_bg_flag(false);
        canvas_input::show_around(inside_box);

        // Any menu would be an unexpected dialog and fail the test.
        canvas_input::context_menu(inside_box);

        QVERIFY(!note->is_menu_open());
        QCOMPARE(fixture.edit_count(), 1);
    }

    // Qt Test runs the function of the same name without _data once for each row. The rows switch
    // border and painting together: with both off, five of the nine entries are enabled and none
    // is checked; with both on, all nine are enabled and the two toggles are checked.
    void entries_and_checks_follow_the_style_data()
    {
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("paint_bg");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("plain") << false << false
                               << QStringList{"Edit...", "Text Colour...", "Font Size", "Paint Background",
                                              "Show Border"}
                               << QStringList();
        QTest::newRow("bordered and painted")
            << true << true
            << QStringList{"Edit...", "Text Colour...", "Font Size", "Paint Background", "Background Colour...",
                           "Show Border", "Border Colour...", "Border Thickness", "Border Style"}
            << QStringList{"Paint Background", "Show Border"};
    }

    void entries_and_checks_follow_the_style()
    {
        QFETCH(bool, border);
        QFETCH(bool, paint_bg);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, checked);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, box_clear_of_text);
        note->set_border_flag(border);
        note->set_paint_bg_flag(paint_bg);
        DialogAnswerer answers;
        answers.dismiss();

        open_menu(on_text, answers);

        QCOMPARE(answers.seen()[0].entries, all_entries);
        QCOMPARE(answers.seen()[0].enabled_entries, enabled);
        QCOMPARE(answers.seen()[0].checked_entries, checked);
        QVERIFY(!note->is_menu_open());
    }

    // The read-only circuit is the inside of u1, which comes from the library file. That file is
    // written first because the main circuit refers to it when it is opened.
    void a_read_only_circuit_offers_nothing()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", "Unit And g\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        GuiApp::instance()->enter_sub_circuit("u1");
        GuiComment* note = ShownCircuit::canvas().add_comment(where);
        note->set_paint_bg_flag(true);
        DialogAnswerer answers;
        answers.dismiss();

        open_menu(on_text, answers);

        QCOMPARE(answers.seen()[0].entries, all_entries);
        // Even Edit... and Text Colour..., enabled for both styles in the test above, are disabled
        // here.
        QCOMPARE(answers.seen()[0].enabled_entries, QStringList());
    }

    // Two menus open in turn, so two answers are queued: the first picks Font Size in the note's
    // menu, the second picks 12 in the sub menu.
    void the_font_size_sub_menu_checks_the_size_and_choosing_it_again_leaves_no_step()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, box_clear_of_text);
        DialogAnswerer answers;
        answers.choose("Font Size");
        answers.choose("12");

        open_menu(on_text, answers);

        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].entries,
                 (QStringList{"5", "6", "7", "8", "10", "12", "14", "16", "18", "22", "28", "36"}));
        QCOMPARE(answers.seen()[1].checked_entries, QStringList{"12"});
        QCOMPARE(note->font_size(), 12);
        // The size it had: no change, no undo step beside the note's own.
        QCOMPARE(fixture.edit_count(), 1);
    }

    // The path names one entry for each menu level, and the style is the one string from style_of
    // that must appear afterwards. Dash Dot gives 4, the value of Qt::DashDotLine.
    void each_style_entry_is_one_named_undoable_edit_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("style");
        QTest::newRow("font size") << QStringList{"Font Size", "28"} << "Change Text Size" << "font 28";
        QTest::newRow("background") << QStringList{"Paint Background"} << "Change Background Painting"
                                    << "paint 1";
        QTest::newRow("border off") << QStringList{"Show Border"} << "Show/Hide Border" << "border 0";
        QTest::newRow("thickness") << QStringList{"Border Thickness", "3"} << "Change Border Thickness" << "thick 3";
        QTest::newRow("style") << QStringList{"Border Style", "Dash Dot"} << "Change Border Style" << "style 4";
    }

    void each_style_entry_is_one_named_undoable_edit()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, edit);
        QFETCH(QString, style);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, box_clear_of_text);
        // From this state each row is a real change: Show Border switches off, Paint Background
        // switches on, and the thickness and style entries are enabled.
        note->set_border_flag(true);
        note->set_paint_bg_flag(false);
        const auto style_of = [](const GuiComment& n) {
            return QStringList{QString("font %1").arg(n.font_size()), QString("paint %1").arg(n.paints_bg()),
                               QString("border %1").arg(n.has_border()), QString("thick %1").arg(n.border_thick()),
                               QString("style %1").arg(n.border_style())};
        };
        const QStringList before = style_of(*note);
        DialogAnswerer answers;
        for (const QString& entry : path)
            answers.choose(entry);

        open_menu(on_text, answers);

        QVERIFY2(style_of(*note).contains(style), qPrintable(style_of(*note).join(", ")));
        QCOMPARE(fixture.edit_count(), 2);
        QCOMPARE(fixture.last_edit_name(), edit);
        ShownCircuit::document().undo();
        // The note is fetched from the canvas again instead of through the old pointer, so the
        // check holds even if undo rebuilds the items.
        GuiComment* restored = *ShownCircuit::canvas().free_comments().begin();
        QCOMPARE(style_of(*restored), before);
    }

    void colour_dialogs_change_only_on_ok_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("text") << "Text Colour..." << "";
        QTest::newRow("background") << "Background Colour..." << "Select Colour";
        QTest::newRow("border") << "Border Colour..." << "";
    }

    // Border and painting are both on so that all three colour entries can be chosen. Each round
    // has its own answerer, whose record starts empty.
    void colour_dialogs_change_only_on_ok()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, box_clear_of_text);
        note->set_border_flag(true);
        note->set_paint_bg_flag(true);
        {
            DialogAnswerer answers;
            answers.choose(entry);
            answers.press("Cancel");
            open_menu(on_text, answers);
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen()[1].title, title);
            QVERIFY(answers.seen()[1].parentless);
        }
        QCOMPARE(fixture.edit_count(), 1);
        {
            DialogAnswerer answers;
            answers.choose(entry);
            answers.press("OK");
            open_menu(on_text, answers);
        }
        // OK on the colour the box had changes nothing either.
        QCOMPARE(fixture.edit_count(), 1);
    }

    // A 10 by 10 box at the origin gives way to the text's rectangle when set_border first shows
    // the border; hiding and showing it again keeps the fitted box.
    void showing_the_border_of_a_fresh_box_fits_it_to_the_text()
    {
        CanvasFixture fixture;
        GuiComment* note = fixture.add_note(where, QRectF(0, 0, 10, 10));
        note->set_border_flag(false);

        note->set_border(true);
        QCOMPARE(note->get_box(), note->text_rect());
        QVERIFY(note->get_box() != QRectF(0, 0, 10, 10));
        const QRectF fitted = note->get_box();
        note->set_border(false);
        note->set_border(true);
        QCOMPARE(note->get_box(), fitted);
        // One step for adding the note and one for each of the three set_border calls;
        // set_border_flag adds none.
        QCOMPARE(fixture.edit_count(), 4);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiCommentMenuTest)
#include "GuiCommentMenuTest.moc"
