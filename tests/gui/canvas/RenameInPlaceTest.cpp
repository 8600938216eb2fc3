/*
 * Drives the renaming of a part on the canvas from typed text or an abort to the resulting name,
 * the component_renamed signal and the circuit version. Most tests open a short circuit text
 * through ShownCircuit, look parts up with node() and type with rename_to; aborts go as events
 * straight to the open editor. The key filter and the end signals are tested on an editor in a
 * scene of its own, and the name dialog is tested without a circuit.
 */
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/Component.h"
#include "Support/TextUtils.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/RenameTextItem.h"
#include "canvas/ValidatedLineInputDialog.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QValidator>
#include <QtTest>

namespace {

using canvas_lookup::node;
using canvas_lookup::version;
using canvas_lookup::open_editor;
using canvas_lookup::rename_to;

// Delivers the press synchronously through the item's scene, so the item must already be in one.
// Qt does not derive the text from the key code, so a key that should insert something needs its
// text passed along.
void press_key(QGraphicsItem& item, int key, const QString& text = QString(),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    item.scene()->sendEvent(&item, &event);
}

// A status bar message can be temporary, and an expired one reads as empty, so call this right
// after the action that reports.
QString status_text()
{
    return GuiApp::instance()->get_main_window()->statusBar()->currentMessage();
}

}

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The class has no fields, so no test depends on what another left behind.
class RenameInPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The spies below keep the renamed component of each signal.
        qRegisterMetaType<Component*>("Component*");
    }

    void a_taken_name_gets_the_next_free_number_data()
    {
        QTest::addColumn<QByteArray>("others");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QByteArray() << "A";
        QTest::newRow("A taken") << QByteArray("Unit Inv A\n") << "A_2";
        QTest::newRow("A and A_2 taken") << QByteArray("Unit Inv A\nUnit Inv A_2\n") << "A_3";
    }
    // The number is the first one free from 2 on: with A and A_2 present, typing A on b gives A_3.
    void a_taken_name_gets_the_next_free_number()
    {
        QFETCH(QByteArray, others);
        QFETCH(QString, expected);
        ShownCircuit shown;
        shown.open("Unit Inv b\n" + others);
        // A spy counts only what is emitted after its creation, so it has to exist before the
        // rename.
        QSignalSpy renamed(&ShownCircuit::canvas(), &GuiCircuit::component_renamed);
        // The reference is kept because the part no longer bears the name b after the rename.
        GuiNode& b = node("b");
        // Selected on purpose, otherwise the check that the rename clears the selection would
        // prove nothing.
        b.set_selected(true);
        const int before = version();
        rename_to(b, "A");
        QCOMPARE(QString::fromStdString(b.instance_name()), expected);
        QCOMPARE(renamed.count(), 1);
        // Adding the number belongs to the same step as the rename; a second step would give
        // before + 2.
        QCOMPARE(version(), before + 1);
        QVERIFY(!b.is_selected());
        QCOMPARE(open_editor(), nullptr);
        QCOMPARE(b.cursor().shape(), Qt::ArrowCursor);
    }

    void an_empty_or_unchanged_name_changes_nothing_and_leaves_no_step_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("unchanged") << "b";
    }
    // Both inputs end the editor normally rather than aborting it, yet neither the signal nor the
    // version may move.
    void an_empty_or_unchanged_name_changes_nothing_and_leaves_no_step()
    {
        QFETCH(QString, typed);
        ShownCircuit shown;
        shown.open("Unit Inv b\n");
        QSignalSpy renamed(&ShownCircuit::canvas(), &GuiCircuit::component_renamed);
        const int before = version();
        rename_to(node("b"), typed);
        QCOMPARE(node("b").instance_name(), std::string("b"));
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(version(), before);
    }

    void an_aborted_rename_makes_a_duplicated_name_unique_data()
    {
        QTest::addColumn<QByteArray>("others");
        QTest::addColumn<QString>("expected");
        QTest::newRow("X twice") << QByteArray() << "X_2";
        QTest::newRow("X_2 taken as well") << QByteArray("Unit Inv X_2\n") << "X_3";
    }
    void an_aborted_rename_makes_a_duplicated_name_unique()
    {
        QFETCH(QByteArray, others);
        QFETCH(QString, expected);
        ShownCircuit shown;
        shown.open("Unit Inv X\nUnit Inv b\n" + others);
        GuiNode& b = node("b");
        // Setting the name on the component bypasses the editor, which leaves two parts called X.
        // The version is read afterwards, so only the abort's own change is counted.
        b.get_component()->set_name("X");
        const int before = version();
        b.start_rename();
        // Escape discards the typing, but the duplicate still has to go: b becomes X_2, or X_3
        // where X_2 exists, and that counts as one step.
        press_key(*open_editor(), Qt::Key_Escape);
        QCOMPARE(QString::fromStdString(b.instance_name()), expected);
        QCOMPARE(version(), before + 1);
        QCOMPARE(open_editor(), nullptr);
    }

    void an_aborted_rename_of_a_unique_name_changes_nothing()
    {
        ShownCircuit shown;
        shown.open("Unit Inv b\n");
        const int before = version();
        node("b").start_rename();
        // Losing the focus (a click elsewhere) aborts as Escape does.
        QFocusEvent focus_out(QEvent::FocusOut, Qt::MouseFocusReason);
        open_editor()->scene()->sendEvent(open_editor(), &focus_out);
        QCOMPARE(node("b").instance_name(), std::string("b"));
        QCOMPARE(version(), before);
        QCOMPARE(open_editor(), nullptr);
    }

    void a_name_the_circuit_file_cannot_hold_is_refused_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("typed");
        QTest::newRow("blank") << QByteArray("Inv p") << "a b";
        QTest::newRow("hash") << QByteArray("Inv p") << "a#b";
        QTest::newRow("double quote") << QByteArray("Inv p") << "a\"b";
        QTest::newRow("line feed") << QByteArray("Inv p") << "a\nb";
        QTest::newRow("dot") << QByteArray("Inv p") << "a.b";
        QTest::newRow("parenthesis of a library part") << QByteArray("Inv p") << "a(b";
    }
    // A refusal shows in three places: the old name stays, no signal is sent, and the status bar
    // names the rejected text.
    void a_name_the_circuit_file_cannot_hold_is_refused()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QString, typed);
        ShownCircuit shown;
        shown.open("Unit " + unit + "\n");
        QSignalSpy renamed(&ShownCircuit::canvas(), &GuiCircuit::component_renamed);
        rename_to(node("p"), typed);
        QCOMPARE(node("p").instance_name(), std::string("p"));
        QCOMPARE(renamed.count(), 0);
        // A control character shows as its escape.
        const QString shown_name = QString::fromStdString(visible_text(typed.toStdString()));
        QVERIFY2(status_text().contains(shown_name), qPrintable(status_text()));
    }

    // The same text "a(b" is refused for the library part Inv; here p is an instance of T, which
    // the circuit itself defines.
    void a_sub_circuit_instance_may_hold_a_parenthesis()
    {
        ShownCircuit shown;
        shown.open("Circuit T {\nPin Input i\n}\nUnit T p\n");
        GuiNode& p = node("p");
        rename_to(p, "a(b");
        QCOMPARE(p.instance_name(), std::string("a(b"));
    }

    void a_logic_device_whose_program_file_cannot_follow_keeps_its_name()
    {
        ShownCircuit shown;
        shown.write("p.pld", "GAL22V10\n");
        // No part is called taken, so the name is free in the circuit and only this existing file
        // stands in the way of p.pld.
        shown.write("taken.pld", "GAL22V10\n");
        shown.open("Unit ATF22V10C p\n");
        DialogAnswerer answerer;
        // The answer is prepared first because the dialog appears while rename_to is still
        // running.
        answerer.press("OK");
        rename_to(node("p"), "taken");
        QCOMPARE(node("p").instance_name(), std::string("p"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Rename component"));
        QCOMPARE(open_editor(), nullptr);
    }

    void the_key_filter_lets_names_through_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("a digit first is dropped") << QList<int>{Qt::Key_2, Qt::Key_X} << "x";
        QTest::newRow("a digit after a letter") << QList<int>{Qt::Key_X, Qt::Key_2} << "x2";
        QTest::newRow("blank, minus and full stop dropped")
            << QList<int>{Qt::Key_A, Qt::Key_Space, Qt::Key_Minus, Qt::Key_Period} << "a";
        QTest::newRow("the signs a port name holds")
            << QList<int>{Qt::Key_A, Qt::Key_Less, Qt::Key_Greater, Qt::Key_Slash, Qt::Key_Equal, Qt::Key_Underscore}
            << "a<>/=_";
    }
    void the_key_filter_lets_names_through()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, result);
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        auto* editor = new RenameTextItem("", QPointF(0, 0));
        // The scene takes ownership of the editor and deletes it.
        scene.addItem(editor);
        view.show();
        scene.setFocusItem(editor);
        for (int key : keys) {
            // For letters, digits and signs the key's portable name is the character itself, in
            // upper case for letters, so Key_X yields "x". The space key would yield the word
            // "space" and is replaced below.
            QString text = QKeySequence(key).toString().toLower();
            if (key == Qt::Key_Space)
                text = " ";
            press_key(*editor, key, text);
        }
        QCOMPARE(editor->toPlainText(), result);
    }

    void each_editor_ends_with_one_signal()
    {
        QGraphicsScene scene;
        auto* editor = new RenameTextItem("name", QPointF(0, 0));
        scene.addItem(editor);
        QSignalSpy entered(editor, &RenameTextItem::text_entered);
        QSignalSpy aborted(editor, &RenameTextItem::rename_aborted);
        // Enter ends the editing; the Escape and the focus loss that follow reach the same editor
        // and must add no further signal. A second ending would show up as a higher count in one
        // of the spies.
        press_key(*editor, Qt::Key_Enter);
        press_key(*editor, Qt::Key_Escape);
        QFocusEvent focus_out(QEvent::FocusOut);
        scene.sendEvent(editor, &focus_out);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.front().front().toString(), QString("name"));
        QCOMPARE(aborted.count(), 0);
    }

    void the_name_dialog_takes_one_word_and_an_empty_ok()
    {
        ValidatedLineInputDialog dialog("Type name:", "TypeName");
        // With this attribute set, closing the dialog as the last such window could end the whole
        // application.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        auto* line = dialog.findChild<QLineEdit*>();
        QCOMPARE(line->text(), QString("TypeName"));
        // The preset is fully selected, so the first typed character replaces it.
        QCOMPARE(line->selectedText(), QString("TypeName"));
        QString word = "a b";
        int at = 0;
        // Invalid, not Intermediate, makes the line edit reject the blank as it is typed. The
        // validator takes both arguments by non-const reference, hence the local variables.
        QCOMPARE(line->validator()->validate(word, at), QValidator::Invalid);
        line->clear();
        DialogAnswerer answerer;
        // Must come before exec(), which blocks until the dialog closes.
        answerer.press("OK");
        // OK on an empty line is still Accepted, so a caller has to expect an empty text here.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.text(), QString());
    }
};

TAVRION_GUI_APP_TEST_MAIN(RenameInPlaceTest)
#include "RenameInPlaceTest.moc"
