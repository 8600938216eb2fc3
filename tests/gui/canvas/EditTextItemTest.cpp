/*
 * Drives the text editor item with simulated keys in a shown view and counts the two signals by
 * which it reports its outcome, text_entered and edit_aborted. init() builds the scene, the view
 * and a focused editor holding "ab" before each test and table row, and cleanup() takes them down.
 * A separate test checks the extent of a Corner.
 */
#include "Support/TestMain.h"
#include "canvas/Corner.h"
#include "canvas/EditTextItem.h"
#include "canvas/KeyboardModifiers.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

class EditTextItemTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        _scene = new QGraphicsScene;
        _view = new QGraphicsView(_scene);
        _view->show();
        // Keys and focus need an exposed window, so the editor is added and focused after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(_view));
        _editor = new EditTextItem(QStringLiteral("ab"), QPointF(10, 20));
        _scene->addItem(_editor);
        _editor->setFocus();
        // The cursor goes to the end, so that typed keys append: c turns "ab" into "abc".
        QTextCursor end = _editor->textCursor();
        end.movePosition(QTextCursor::End);
        _editor->setTextCursor(end);
    }

    void cleanup()
    {
        // The modifier override is not part of the scene and would otherwise carry over into the
        // next test.
        set_keyboard_modifiers_for_test(std::nullopt);
        delete _view;
        // Deletes the editor too if it is still in the scene. The view does not own the scene, so
        // both are deleted.
        delete _scene;
    }

    // An empty entered column means that no text_entered signal is expected.
    void keys_confirm_abandon_or_edit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("aborted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "ab" << 0 << "ab";
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << "ab" << 0 << "ab";
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "" << 0 << "ab\n";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "" << 1 << "ab";
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "" << 1 << "ab";
        QTest::newRow("a letter") << int(Qt::Key_C) << 0 << "" << 0 << "abc";
    }

    void keys_confirm_abandon_or_edit()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, entered);
        QFETCH(int, aborted);
        QFETCH(QString, shown);
        QSignalSpy entries(_editor, &EditTextItem::text_entered);
        QSignalSpy aborts(_editor, &EditTextItem::edit_aborted);
        // The modifiers go into the override as well as the key event, so the two agree.
        set_keyboard_modifiers_for_test(Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(_view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(entries.count(), entered.isEmpty() ? 0 : 1);
        if (!entered.isEmpty())
            QCOMPARE(entries.front().front().toString(), entered);
        QCOMPARE(aborts.count(), aborted);
        QCOMPARE(_editor->toPlainText(), shown);
    }

    void a_multi_line_text_is_confirmed_as_shown()
    {
        QSignalSpy entries(_editor, &EditTextItem::text_entered);
        set_keyboard_modifiers_for_test(Qt::ShiftModifier);
        QTest::keyClick(_view, Qt::Key_Return, Qt::ShiftModifier);
        // Shift is lifted, so that the Return at the end confirms instead of adding another line.
        set_keyboard_modifiers_for_test(std::nullopt);
        QTest::keyClick(_view, Qt::Key_Z);
        QTest::keyClick(_view, Qt::Key_Return);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(entries.front().front().toString(), QString("ab\nz"));
    }

    void losing_the_focus_abandons_and_only_one_outcome_is_told()
    {
        QSignalSpy entries(_editor, &EditTextItem::text_entered);
        QSignalSpy aborts(_editor, &EditTextItem::edit_aborted);
        _editor->clearFocus();
        QCOMPARE(aborts.count(), 1);
        QCOMPARE(aborts.front().front().value<EditTextItem*>(), _editor);
        // The edit is already over: new focus, Return and Escape must add no further signal.
        _editor->setFocus();
        QTest::keyClick(_view, Qt::Key_Return);
        QTest::keyClick(_view, Qt::Key_Escape);
        // removeItem hands ownership back to the test, which therefore deletes the editor itself.
        _scene->removeItem(_editor);
        QCOMPARE(entries.count(), 0);
        QCOMPARE(aborts.count(), 1);
        delete _editor;
    }

    void a_corner_reaches_just_past_its_place()
    {
        Corner corner;
        corner.setPos(4000, 2000);
        // The rectangle starts 1 before the position and is 11 wide and high, so x runs from 3999
        // to 4010.
        QCOMPARE(corner.sceneBoundingRect(), QRectF(3999, 1999, 11, 11));
    }

private:
    QGraphicsScene* _scene = nullptr;
    QGraphicsView* _view = nullptr;
    EditTextItem* _editor = nullptr;
};

TAVRION_GUI_TEST_MAIN(EditTextItemTest)
#include "EditTextItemTest.moc"
