#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QtTest>

namespace {

const QByteArray ports = "Pin Input a b c=d\n"
                         "Pin Output y\n";

GuiApp& app()
{
    return *GuiApp::instance();
}

TestSequenceEditor& editor()
{
    return *app().get_test_sequence_editor();
}

TestVectorTableModel& vectors()
{
    return *editor().test_vector_model();
}

PortAssignTableModel& statics()
{
    return *editor().port_assign_model();
}

TestSequence& sequence()
{
    return *ShownCircuit::document().get_test_sequence();
}

Port& root_port(const char* path)
{
    Port* found = ShownCircuit::document().get_root_circuit()->find_port_by_path(path);
    if (!found)
        qFatal("no port %s", path);
    return *found;
}

} // namespace

class TestSequenceModelsTest : public QObject {
    Q_OBJECT
private slots:
    void an_inserted_signal_takes_the_place_of_the_example_beside_it_data()
    {
        QTest::addColumn<bool>("at_the_end");
        QTest::addColumn<bool>("is_net");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("first input") << false << false << QStringList{"s"} << QStringList{"<example>"};
        QTest::newRow("last output") << true << false << QStringList{"<example>"} << QStringList{"s"};
        QTest::newRow("net output") << true << true << QStringList{"<example>"} << QStringList{"s"};
    }
    void an_inserted_signal_takes_the_place_of_the_example_beside_it()
    {
        QFETCH(bool, at_the_end);
        QFETCH(bool, is_net);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        QVERIFY(!editor().is_modified());
        QCOMPARE(vectors().grid_column_count(), 5);

        vectors().insert_signal(at_the_end ? vectors().grid_column_count() - 1 : 1, "s", "id7", is_net);

        const TestVectorHeader& header = *sequence().header();
        QCOMPARE(ShownCircuit::texts(header.inputs()), inputs);
        QCOMPARE(ShownCircuit::texts(header.outputs()), outputs);
        if (at_the_end) {
            QCOMPARE(header.output_bound_id(0), std::string("id7"));
            QCOMPARE(header.output_is_net(0), is_net);
        } else {
            QCOMPARE(header.input_bound_id(0), std::string("id7"));
        }
        QCOMPARE(ShownCircuit::texts(sequence().vector(0).inputs()), QStringList{"U"});
        QCOMPARE(ShownCircuit::texts(sequence().vector(0).outputs()), QStringList{"U"});
        QCOMPARE(vectors().columnCount(), 5);
        QCOMPARE(vectors().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Comment"));
        QVERIFY(editor().is_modified());
    }

    void without_a_sequence_nothing_is_inserted()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        editor().clear_models();
        ShownCircuit::document().drop_test_sequence();
        editor().set_modified(false);

        vectors().insert_signal(vectors().grid_column_count() - 1, "s", "id7", false);
        vectors().add_port_signal(1, "a", &root_port("a"));
        statics().add_port(0, "a");

        QCOMPARE(vectors().columnCount(), 0);
        QCOMPARE(statics().rowCount(), 0);
        QVERIFY(!editor().is_modified());
    }

    void a_static_port_is_bound_and_goes_in_at_the_row()
    {
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);

        statics().add_port(0, "a");
        statics().add_port(1, "b");
        statics().add_port(0, "y");

        QCOMPARE(statics().rowCount(), 3);
        const QStringList expected{"y", "a", "b"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(statics().data(statics().index(row, 0), Qt::DisplayRole).toString(), expected[row]);
            QCOMPARE(statics().data(statics().index(row, 1), Qt::DisplayRole).toString(), QString("U"));
            QCOMPARE(sequence().port_assignment(row).bound_id(),
                     root_port(expected[row].toLatin1().constData()).id());
        }
        QVERIFY(editor().is_modified());
    }

    // A port is either driven by the vectors or held static, never both;
    // and an assignment line cannot hold a name with "=".
    void a_port_that_cannot_be_added_is_refused_in_a_box_data()
    {
        QTest::addColumn<bool>("as_static");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("static port as input")
            << false << "a" << "Port Add Error"
            << "Port 'a' is already added as a static port. Remove it from that list first, can't have both.";
        QTest::newRow("input as static port")
            << true << "a" << "Signal Add Error"
            << "Signal 'a' already added as an input signal. Remove it from there first, before adding it as a "
               "static port. Can't have both.";
        QTest::newRow("equal sign as static port") << true << "c=d" << "Port Add Error"
                                                    << "Too many equal signs in port assignment: 'c=d=U'";
    }
    void a_port_that_cannot_be_added_is_refused_in_a_box()
    {
        QFETCH(bool, as_static);
        QFETCH(QString, port);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShownCircuit shown;
        shown.open_with_new_sequence(ports);
        // The other kind first: "a" as what the refused call cannot add.
        if (as_static)
            vectors().add_port_signal(1, "a", &root_port("a"));
        else
            statics().add_port(0, "a");
        editor().set_modified(false);
        const int columns = vectors().columnCount();
        const int rows = statics().rowCount();

        DialogAnswerer answerer;
        answerer.press("OK");
        const std::string path = port.toStdString();
        if (as_static)
            statics().add_port(0, path);
        else
            vectors().add_port_signal(1, path, &root_port(path.c_str()));

        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, title);
        QCOMPARE(answerer.seen()[0].text, text);
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
        QCOMPARE(vectors().columnCount(), columns);
        QCOMPARE(statics().rowCount(), rows);
        QVERIFY(!editor().is_modified());
    }
};

TAVRION_GUI_APP_TEST_MAIN(TestSequenceModelsTest)
#include "TestSequenceModelsTest.moc"
