/*
 * Checks the table model that shows a memory as rows of sixteen cells, with a fake host in place
 * of the program. Each test builds a Memories fixture, puts a MemoryViewModel over its host, its
 * document and the name of one memory, and then works through the model's own index, data, setData
 * and flags. The helpers cell and type_into turn a memory address into a model index. The last
 * test flips the host's running flag to see the cells locked and released.
 */
#include "Support/FakeShellHost.h"
#include "Support/FixtureFolder.h"
#include "Support/TestMain.h"

#include "Components/Memories/GenericMemory.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Value.h"
#include "document/CoreModel.h"
#include "tools/MemoryViewModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

const QByteArray memories = "Unit HM62256B ram\n"
                            "Unit 27C64 rom\n"
                            "Unit IDT7132LA dual\n";

// The three memories in a document of their own; the host stands in for
// the program and says whether a run goes on.
class Memories : public FixtureFolder {
public:
    Memories()
    {
        // A document that fails to load ends the whole program through qFatal, so no test goes on
        // against an empty circuit.
        try {
            document.open_file(write(QStringLiteral("c.ctc"), memories));
        } catch (const Error& error) {
            qFatal("%s", error.message.c_str());
        }
    }
    ~Memories()
    {
        // The circuit goes before the simulator. The simulator is one shared instance, so it is
        // deleted here and the next test does not start with the one this test used.
        document.drop_circuit();
        EventSimulator::delete_instance();
    }

    // The host is declared first and so destroyed last. The tests create their model after this
    // fixture, which means the model goes before both of the objects it was given.
    FakeShellHost host;
    CoreModel document;
};

QModelIndex at(const MemoryViewModel& model, int address)
{
    // Column 0 holds the row's address, so a cell lies one column to the right of its low hex
    // digit: 0x12 is 18, which gives row 1, column 3.
    return model.index(address / 16, address % 16 + 1);
}

QString cell(const MemoryViewModel& model, int address)
{
    return model.data(at(model, address), Qt::DisplayRole).toString();
}

bool type_into(MemoryViewModel& model, int address, const QString& text)
{
    return model.setData(at(model, address), text, Qt::EditRole);
}

} // namespace

class MemoryViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void the_table_has_sixteen_cells_a_row_data()
    {
        // Qt Test runs this slot first and then calls the test of the same name without _data once
        // for each row.
        QTest::addColumn<QString>("memory");
        QTest::addColumn<int>("rows");
        // Rows times sixteen is the number of cells: 2048 rows hold 32768, 512 hold 8192 and 128
        // hold 2048.
        QTest::newRow("static RAM") << "ram" << 2048;
        QTest::newRow("EPROM") << "rom" << 512;
        QTest::newRow("dual-port RAM") << "dual" << 128;
    }

    void the_table_has_sixteen_cells_a_row()
    {
        QFETCH(QString, memory);
        QFETCH(int, rows);
        Memories document;
        MemoryViewModel model(document.host, document.document, memory.toStdString());
        // The tester watches the model for as long as it lives and reports a broken model rule as
        // a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.columnCount(), 17);
        QStringList headers;
        for (int column = 0; column < 17; ++column)
            headers << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers.join(' '), QString("Address 0 1 2 3 4 5 6 7 8 9 A B C D E F"));
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QString("0010"));
        // The last label is the address of the last row's first cell: for 2048 rows, 2047 * 16 is
        // 32752, shown as 7FF0.
        QCOMPARE(model.data(model.index(rows - 1, 0), Qt::DisplayRole).toString(),
                 QString::asprintf("%04X", (rows - 1) * 16));
        // The address column can be neither selected nor edited; the cells start at column 1.
        QCOMPARE(model.flags(model.index(1, 0)), Qt::NoItemFlags);
        QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
        QCOMPARE(model.data(model.index(1, 5), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(cell(model, 0x12), QString("UU"));
    }

    void typed_text_is_levels_or_digits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The cell keeps the low eight bits, so 1FF becomes FF.
        QTest::newRow("low bits of a longer number") << "1FF" << "FF";
        QTest::newRow("one digit") << "7" << "07";
        QTest::newRow("lower case") << "c3" << "C3";
        // Here each letter is one bit: hl is binary 10, and with low bits above it the cell shows
        // 02.
        QTest::newRow("levels") << "hl" << "02";
        // Here the letter fills a whole hex digit: Z gives zzzz with uuuu above it, and x0 below
        // gives xxxx and LLLL.
        QTest::newRow("a level letter widened with u") << "Z" << "uuuuzzzz";
        QTest::newRow("conflict") << "x0" << "xxxxLLLL";
        QTest::newRow("not a digit") << "g1" << "5A";
        QTest::newRow("a blank") << "1 2" << "5A";
        QTest::newRow("empty") << "" << "5A";
    }

    void typed_text_is_levels_or_digits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Memories document;
        MemoryViewModel model(document.host, document.document, "ram");
        // A known value goes in first, so that a refused text has something to leave untouched.
        QVERIFY(type_into(model, 7, "5a"));
        // A shown value of 5A marks the rows whose text must be refused, so no accepted text in
        // the table may itself result in 5A.
        QCOMPARE(type_into(model, 7, typed), shown != "5A");
        QCOMPARE(cell(model, 7), shown);
    }

    // While the host says a run goes on, the cells belong to the worker: none
    // takes typed text, and an EPROM's cells, which keep no history, show
    // what they showed before the run until it has ended.
    void a_run_keeps_the_cells_to_itself_data()
    {
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("during_run");
        QTest::newRow("static RAM") << "ram" << "00";
        QTest::newRow("EPROM") << "rom" << "5A";
    }

    void a_run_keeps_the_cells_to_itself()
    {
        QFETCH(QString, memory);
        QFETCH(QString, during_run);
        Memories document;
        MemoryViewModel model(document.host, document.document, memory.toStdString());
        QVERIFY(type_into(model, 0x10, "5a"));
        QCOMPARE(cell(model, 0x10), QString("5A"));

        document.host.running = true;
        // This writes to the memory directly, past the model, as a running simulation would. Eight
        // low bits show as 00.
        model.memory()->write_cell(Value("LLLLLLLL", 8), 0x10, 0);
        QVERIFY(!(model.flags(at(model, 0x10)) & Qt::ItemIsEditable));
        // The refused text must not reach the memory either: after the run the cell shows 00 and
        // not A5.
        QVERIFY(!type_into(model, 0x10, "a5"));
        QCOMPARE(cell(model, 0x10), during_run);

        document.host.running = false;
        // With the run over and the model refreshed, both kinds of memory show the value written
        // during the run and can be edited again.
        model.refresh();
        QCOMPARE(cell(model, 0x10), QString("00"));
        QVERIFY(model.flags(at(model, 0x10)) & Qt::ItemIsEditable);
        QVERIFY(document.host.calls.isEmpty());
    }
};

TAVRION_GUI_TEST_MAIN(MemoryViewModelTest)
#include "MemoryViewModelTest.moc"
