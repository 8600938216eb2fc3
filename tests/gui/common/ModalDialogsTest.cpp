#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "common/ModalDialogs.h"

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
};

TAVRION_GUI_TEST_MAIN(ModalDialogsTest)
#include "ModalDialogsTest.moc"
