/*
 * Points the user scope of QSettings at a temporary directory and checks what AppSettings makes of
 * the settings file there. Two table-driven tests put prepared bytes into Tavrion/Tavrion.conf and
 * read one key back, as a text or as a flag. The last test goes the other way and stores through
 * AppSettings first. The path has to be set, and a prepared file closed, before an AppSettings is
 * built.
 */
#include "Support/TestMain.h"
#include "common/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The settings file is the user's to edit: whatever it holds, a text setting
// reads as a text or as the default.
class AppSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs this with the test of the same name through the _data suffix and runs that test
    // once per row.
    void file_contents_read_as_text_or_default_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        // A default-built QByteArray is null, which the test takes as "write no file at all".
        QTest::newRow("no file") << QByteArray() << "fallback";
        QTest::newRow("a text") << QByteArray("[General]\nkey=/usr/bin/gedit\n") << "/usr/bin/gedit";
        QTest::newRow("a number is text in the file") << QByteArray("[General]\nkey=5\n") << "5";
        QTest::newRow("absent key") << QByteArray("[General]\nother=1\n") << "fallback";
        // QSettings splits an unquoted value at its commas into a string list, so there is no
        // single text to hand out.
        QTest::newRow("a list") << QByteArray("[General]\nkey=a, b\n") << "fallback";
        QTest::newRow("a point") << QByteArray("[General]\nkey=@Point(1 2)\n") << "fallback";
        QTest::newRow("bytes") << QByteArray("[General]\nkey=@ByteArray(xy)\n") << "fallback";
        QTest::newRow("broken variant") << QByteArray("[General]\nkey=@Variant(garbage)\n") << "fallback";
        QTest::newRow("damaged section") << QByteArray("[General\nkey=/usr/bin/gedit\n") << "fallback";
        // The length is given because the bytes hold a zero: measured as a C string, the array
        // would end after two bytes.
        QTest::newRow("binary garbage") << QByteArray("\xff\xfe\x00\x01garbage=\n=\n[\n", 16) << "fallback";
    }

    void file_contents_read_as_text_or_default()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // setPath() affects only QSettings objects built afterwards, so it comes before the first
        // AppSettings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        if (!file.isNull()) {
            QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Tavrion")));
            // The file lives in this block only: its destructor closes and flushes it before
            // AppSettings reads.
            QFile out(config.filePath(QStringLiteral("Tavrion/Tavrion.conf")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // Qt says what it cannot read, and the setting falls back all the same.
        if (QByteArray(QTest::currentDataTag()) == "broken variant")
            qt_message_gate::expect(QtWarningMsg, QRegularExpression("^Trying to construct an instance"));
        QCOMPARE(AppSettings().text(QStringLiteral("key"), QStringLiteral("fallback")), text);
    }

    void a_flag_reads_only_true_or_false_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("flag");
        QTest::newRow("absent") << QByteArray("[General]\n") << true << true;
        QTest::newRow("true") << QByteArray("[General]\nkey=true\n") << false << true;
        QTest::newRow("false") << QByteArray("[General]\nkey=false\n") << true << false;
        // Converted as a QVariant, the text "yes" would be true; the expected false shows that the
        // fallback was used.
        QTest::newRow("anything else") << QByteArray("[General]\nkey=yes\n") << false << false;
        QTest::newRow("a number") << QByteArray("[General]\nkey=0\n") << true << true;
    }
    void a_flag_reads_only_true_or_false()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, fallback);
        QFETCH(bool, flag);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Tavrion")));
        QFile out(config.filePath(QStringLiteral("Tavrion/Tavrion.conf")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // The file object lives on to the end of the test, so without this the bytes could still
        // sit in its buffer when AppSettings reads.
        out.close();
        QCOMPARE(AppSettings().flag(QStringLiteral("key"), fallback), flag);
        // The opposite value is stored and then read with the old one as fallback, so a lost write
        // shows. In the row "absent", false is written and true is the fallback.
        AppSettings().set_flag(QStringLiteral("key"), !flag);
        QCOMPARE(AppSettings().flag(QStringLiteral("key"), flag), !flag);
    }

    void a_text_is_stored_in_the_program_own_file()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        // The comma must come back as part of the text and not split it into a list, as it does in
        // a file written by hand.
        AppSettings().set_text(QStringLiteral("key"), QStringLiteral("Zähler, mit Komma"));
        QCOMPARE(AppSettings().text(QStringLiteral("key")), QStringLiteral("Zähler, mit Komma"));
        // Reading back through AppSettings would succeed wherever the text was stored, so the file
        // itself is looked for.
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("Tavrion/Tavrion.conf"))));
    }
};

// The moc output is included below the class because Q_OBJECT stands in a .cpp file and the
// generated code needs the full class definition.
TAVRION_GUI_TEST_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
