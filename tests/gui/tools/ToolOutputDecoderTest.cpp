/*
 * Table-driven check of a decoder that turns a stream of byte reads into text and can drop the
 * line erase, a carriage return followed by ESC [ K. Most rows cut a character or an erase at an
 * awkward place, so they test what the decoder holds back between reads.
 */
#include "Support/TestMain.h"
#include "tools/ToolOutputDecoder.h"

#include <QtTest>

// Each case feeds the reads in order and expects the text of each read, then
// what finish() gives back.
class ToolOutputDecoderTest : public QObject {
    Q_OBJECT

private slots:
    void reads_become_text_data()
    {
        QTest::addColumn<bool>("drop_line_erase");
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("rest");
        const QString replacement(QChar::ReplacementCharacter);

        QTest::newRow("a character cut between reads")
            << false << QList<QByteArray>{"Fus\xc3", "\xa9 ok\n"} << QStringList{"Fus", "\u00e9 ok\n"} << QString();
        // One replacement character per bad byte. The space after \xfe also ends the hex escape,
        // which would otherwise swallow the b.
        QTest::newRow("bytes that are no UTF-8")
            << false << QList<QByteArray>{"a\xff\xfe b"} << QStringList{"a" + replacement + replacement + " b"}
            << QString();
        QTest::newRow("a stream that ends inside a character")
            << false << QList<QByteArray>{"ab\xe2\x82"} << QStringList{"ab"} << replacement;
        QTest::newRow("the sequence kept when not asked to drop it")
            << false << QList<QByteArray>{"1%\r\033[K2%"} << QStringList{"1%\r\033[K2%"} << QString();
        QTest::newRow("every line erase dropped")
            << true << QList<QByteArray>{"0%\r\033[K50%\r\033[K100%\n"} << QStringList{"0%50%100%\n"} << QString();
        QTest::newRow("a line erase cut after the carriage return")
            << true << QList<QByteArray>{"50%\r", "\033[K100%"} << QStringList{"50%", "100%"} << QString();
        // The middle read yields an empty string, not a missing entry, because everything so far
        // could still become an erase.
        QTest::newRow("a line erase cut in three")
            << true << QList<QByteArray>{"a\r\033", "[", "Kb"} << QStringList{"a", "", "b"} << QString();
        // Removing the inner erase joins the first carriage return to the last ESC [ K, so a
        // single left-to-right replace would leave one behind.
        QTest::newRow("one that dropping another completes")
            << true << QList<QByteArray>{"a\r\r\033[K\033[Kb"} << QStringList{"ab"} << QString();
        // The held carriage return comes out ahead of the b that rules out an erase.
        QTest::newRow("a carriage return that begins no sequence")
            << true << QList<QByteArray>{"a\r", "b\r\n"} << QStringList{"a", "\rb\r\n"} << QString();
        QTest::newRow("a begun sequence at the end of the stream")
            << true << QList<QByteArray>{"done\r\033["} << QStringList{"done"} << QStringLiteral("\r\033[");
    }
    void reads_become_text()
    {
        QFETCH(bool, drop_line_erase);
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, texts);
        QFETCH(QString, rest);
        ToolOutputDecoder decoder(drop_line_erase);
        QStringList decoded;
        // One decoder takes all reads in order, since held bytes carry over.
        for (const QByteArray& read : reads)
            decoded.append(decoder.decode(read));
        QCOMPARE(decoded, texts);
        QCOMPARE(decoder.finish(), rest);
        // A new stream starts clean.
        QCOMPARE(decoder.decode("\xc3\xa9"), QStringLiteral("\u00e9"));
    }
};

TAVRION_GUI_TEST_MAIN(ToolOutputDecoderTest)
#include "ToolOutputDecoderTest.moc"
