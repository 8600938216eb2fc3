/*
 * Puts the test-sequence editor into a known state for a test and gives short ways to reach its
 * tables, its current cell and its vectors. The constructor does the work in a fixed order:
 * imported files, circuit, sequence, then the unmodified mark. The accessors ask the running
 * application anew at each call and keep no pointers.
 */
#include "Support/SequenceEditorFixture.h"

#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "simulation/TestSequenceEditor.h"

#include <QTableView>
#include <QtTest>

SequenceEditorFixture::SequenceEditorFixture(const QByteArray& circuit, const QByteArray& sequence,
                                             const QMap<QString, QByteArray>& imported)
{
    // These files have to be in the folder before the circuit that imports them is opened.
    for (auto file = imported.begin(); file != imported.end(); ++file)
        write(file.key(), file.value());
    open(circuit);
    GuiApp::instance()->load_test_sequence(write("s.tv", sequence));
    // Cleared last, so that nothing the loading does can leave the mark set.
    editor().set_modified(false);
}

TestSequenceEditor& SequenceEditorFixture::editor()
{
    return *GuiApp::instance()->get_test_sequence_editor();
}

TestSequence& SequenceEditorFixture::sequence()
{
    return *document().get_test_sequence();
}

QTableView& SequenceEditorFixture::grid()
{
    return widget<QTableView>("vector_view");
}

QTableView& SequenceEditorFixture::port_table()
{
    return widget<QTableView>("port_assign_view");
}

void SequenceEditorFixture::set_current(int row, int column)
{
    QTableView& view = grid();
    view.setCurrentIndex(row < 0 ? QModelIndex() : view.model()->index(row, column));
}

QModelIndex SequenceEditorFixture::current()
{
    return grid().currentIndex();
}

QStringList SequenceEditorFixture::rows()
{
    QStringList list;
    // A vector at time 10 whose first input is "1" gives "10:1"; one without inputs gives "10:".
    for (const auto& vector : sequence().vectors())
        list << QString::number(vector->time()) + ":" +
                    QString::fromStdString(vector->inputs().empty() ? std::string() : vector->inputs()[0].text);
    return list;
}

QWidget* SequenceEditorFixture::_find(const char* name)
{
    return editor().findChild<QWidget*>(QString::fromLatin1(name));
}

void SequenceEditorFixture::_missing(const char* name)
{
    qFatal("The test-sequence editor has no widget %s", name);
}
