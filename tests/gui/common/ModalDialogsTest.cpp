#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "common/ModalDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// The seam and the answering helper together: what every GUI test relies on
// to meet dialogs without blocking.
class ModalDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void a_path_is_typed_into_a_file_dialog()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("näme.ctc"));

        QFileDialog dialog(nullptr, QStringLiteral("Save Circuit"), folder.path());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        DialogAnswerer answerer;
        answerer.type_path(path);
        QCOMPARE(run_modal_dialog(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{path});
        QCOMPARE(answerer.seen().front().title, QStringLiteral("Save Circuit"));
    }

    void a_button_is_pressed_by_its_text_even_outside_the_seam()
    {
        DialogAnswerer answerer;
        answerer.press(QStringLiteral("No"));
        answerer.press(QStringLiteral("Yes"));
        const auto ask = [] {
            return QMessageBox::question(nullptr, QStringLiteral("Keep?"), QStringLiteral("Keep it?"),
                                         QMessageBox::Yes | QMessageBox::No);
        };
        QCOMPARE(ask(), QMessageBox::No);
        QCOMPARE(ask(), QMessageBox::Yes);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen()[1].text, QStringLiteral("Keep it?"));
    }

    // The window system makes a window active only later: a box opened
    // before it has (one about what the window was raised to show) belongs
    // over the window asked for, not over the one still counted active, and
    // gives the keyboard back to it once closed.
    void a_box_right_after_an_activation_gives_the_keyboard_to_the_window_asked_for()
    {
        QWidget first;
        QWidget second;
        for (QWidget* window : {&first, &second}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));

        activate_window(second);
        QCOMPARE(QApplication::activeWindow(), &first);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Refused"), QStringLiteral("Not taken."));
        DialogAnswerer answerer;
        answerer.press(QStringLiteral("OK"));
        run_modal_dialog(box);

        QTRY_COMPARE(QApplication::activeWindow(), &second);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &second);
    }
};

TAVRION_GUI_TEST_MAIN(ModalDialogsTest)
#include "ModalDialogsTest.moc"
