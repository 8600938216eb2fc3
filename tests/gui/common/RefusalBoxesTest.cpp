#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "common/RefusalBoxes.h"

#include <QtTest>

class RefusalBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing shows while the event that refused is still being handled; then
    // each refusal gets a box, in order, and one said twice before its box
    // shows gets one box.
    void boxes_come_once_the_event_has_returned()
    {
        RefusalBoxes boxes;
        DialogAnswerer answers;
        answers.press("OK");
        answers.press("Close");
        boxes.report({"Invalid Time", "'abc' is not a time."});
        boxes.report({"Invalid Time", "'abc' is not a time."});
        boxes.report({"Example signal only", "No signal.", 500});
        QVERIFY(answers.seen().isEmpty());
        QTRY_COMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[0].title, QString("Invalid Time"));
        QCOMPARE(answers.seen()[0].icon, QMessageBox::Critical);
        QCOMPARE(answers.seen()[1].title, QString("Example signal only"));
        QCOMPARE(answers.seen()[1].icon, QMessageBox::Information);
        QVERIFY(answers.seen()[1].width >= 500);
    }

    // A box takes the focus from the editor that was refused, which reports
    // the same refusal again: that one is not shown a second time. Another
    // refusal said meanwhile comes after the open box.
    void a_refusal_said_again_while_its_box_is_open_is_not_shown_again()
    {
        RefusalBoxes boxes;
        DialogAnswerer answers;
        answers.act([&boxes](QWidget& box) {
            boxes.report({"Time Out of Range", "3 s"});
            boxes.report({"Simulation running", "Wait."});
            QTest::keyClick(&box, Qt::Key_Return);
        });
        answers.press("OK");
        boxes.report({"Time Out of Range", "3 s"});
        QTRY_COMPARE(answers.seen().size(), 2);
        QTest::qWait(50);
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].title, QString("Simulation running"));
        // Said again once its box has closed, it shows again.
        answers.press("OK");
        boxes.report({"Time Out of Range", "3 s"});
        QTRY_COMPARE(answers.seen().size(), 3);
    }
};

TAVRION_GUI_TEST_MAIN(RefusalBoxesTest)
#include "RefusalBoxesTest.moc"
