/*
 * Drives a preferences window through its widgets and checks both what it shows and what it leaves
 * in the settings. Two empty executable files in a temporary folder, made once before the first
 * test, stand in for editors. The stored settings are wiped before each test, so a test that needs
 * a stored editor writes it before building its window, which reads the value on construction.
 */
#include "Support/TestMain.h"
#include "common/AppSettings.h"
#include "app/PreferencesWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString editor_key = QStringLiteral("preferred_text_editor");

} // namespace

class PreferencesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(_folder.isValid());
        // The space in the name checks that a typed path is taken whole, not split into a program
        // and arguments.
        _editor = _folder.filePath(QStringLiteral("my editor"));
        _other = _folder.filePath(QStringLiteral("other editor"));
        for (const QString& path : {_editor, _other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // The files are empty, so the execute permission is what lets them pass as programs.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    void init()
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrion"),
                           QStringLiteral("Tavrion"));
        settings.clear();
        settings.sync();
    }

    void the_form_is_as_designed()
    {
        PreferencesWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("PreferencesWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(window.size(), QSize(400, 91));
        QVERIFY(window.parentWidget() == nullptr);
        QVERIFY(window.isHidden());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Text Editor:"));
        QCOMPARE(_cancel(window)->text(), QStringLiteral("Cancel"));
        QCOMPARE(_ok(window)->text(), QStringLiteral("OK"));
    }

    void ok_is_enabled_exactly_while_the_text_names_a_program()
    {
        PreferencesWindow window;
        QCOMPARE(_edit(window)->text(), QString());
        QVERIFY(!_ok(window)->isEnabled());
        QTest::keyClicks(_edit(window), _editor);
        QVERIFY(_ok(window)->isEnabled());
        // Dropping the last letter leaves a path ending in "my edito", which does not exist, so OK
        // must turn off again.
        QTest::keyClick(_edit(window), Qt::Key_Backspace);
        QVERIFY(!_ok(window)->isEnabled());
        _edit(window)->setText(QStringLiteral("sh"));
        QVERIFY(_ok(window)->isEnabled());
        // An existing path is not enough: a folder must be refused too.
        _edit(window)->setText(_folder.path());
        QVERIFY(!_ok(window)->isEnabled());
    }

    void ok_stores_the_editor_and_hides()
    {
        PreferencesWindow window;
        // A new window starts hidden, so without this the later isHidden() check would prove
        // nothing.
        window.show();
        _edit(window)->setText(QStringLiteral("sh"));
        QTest::mouseClick(_ok(window), Qt::LeftButton);
        QVERIFY(window.isHidden());
        // Stored as typed, without a folder added.
        QCOMPARE(AppSettings().text(editor_key), QStringLiteral("sh"));
        // A second window, built after the click, must load the stored value.
        QCOMPARE(PreferencesWindow().findChild<QLineEdit*>()->text(), QStringLiteral("sh"));
    }

    void ok_on_a_program_that_went_hides_without_storing()
    {
        AppSettings().set_text(editor_key, _other);
        PreferencesWindow window;
        window.show();
        const QString gone = _folder.filePath(QStringLiteral("gone"));
        // QFile::copy carries the permissions over, so the copy counts as a program too.
        QFile::copy(_editor, gone);
        _edit(window)->setText(gone);
        QVERIFY(_ok(window)->isEnabled());
        // Removed only after the text is set: the text does not change again, OK stays enabled,
        // and the click reaches the window's own check.
        QVERIFY(QFile::remove(gone));
        _ok(window)->click();
        QVERIFY(window.isHidden());
        QCOMPARE(AppSettings().text(editor_key), _other);
    }

    void cancel_hides_and_brings_back_the_stored_editor()
    {
        AppSettings().set_text(editor_key, _editor);
        PreferencesWindow window;
        QCOMPARE(_edit(window)->text(), _editor);
        QVERIFY(_ok(window)->isEnabled());
        window.show();
        // This text names no program, so Cancel has to restore both the text and the enabled OK
        // button.
        _edit(window)->setText(QStringLiteral("no such editor"));
        QTest::mouseClick(_cancel(window), Qt::LeftButton);
        QVERIFY(window.isHidden());
        QCOMPARE(_edit(window)->text(), _editor);
        QVERIFY(_ok(window)->isEnabled());
        QCOMPARE(AppSettings().text(editor_key), _editor);
    }

private:
    // The lookup goes by object name and yields null when no child matches, so renaming a widget
    // means changing it here.
    static QLineEdit* _edit(PreferencesWindow& window)
    {
        return window.findChild<QLineEdit*>(QStringLiteral("text_editor_line_edit"));
    }
    static QPushButton* _ok(PreferencesWindow& window)
    {
        return window.findChild<QPushButton*>(QStringLiteral("ok_button"));
    }
    static QPushButton* _cancel(PreferencesWindow& window)
    {
        return window.findChild<QPushButton*>(QStringLiteral("cancel_button"));
    }

    // Deletes the folder and its files when the test object is destroyed, so the paths below stay
    // valid for all tests.
    QTemporaryDir _folder;
    QString _editor;
    QString _other;
};

TAVRION_GUI_TEST_MAIN(PreferencesWindowTest)
#include "PreferencesWindowTest.moc"
