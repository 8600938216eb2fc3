// What the test-sequence editor does with files and with other windows:
// saving, opening, reloading and dropped files (the application's file
// operations), the user's own text editor, the signal analyzer and the help.
#include "simulation/TestSequenceEditor.h"

#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileReader.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "Verification/ColumnSignal.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/ShellHost.h"
#include "common/ToolPaths.h"
#include "simulation/DroppedTestSequence.h"
#include "simulation/TestVectorTableModel.h"
#include "ui_TestSequenceEditor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTableView>

void TestSequenceEditor::on_save_button_clicked()
{
    _host.save_test_sequence();
}

void TestSequenceEditor::on_save_as_button_clicked()
{
    _host.save_test_sequence_as();
}

// The file reader is the judge: what it would refuse in the sequence's file
// is refused here, before anything is written or run. A time out of order,
// the one fault the grid lets the user make, is pointed at in the grid.
bool TestSequenceEditor::refuse_unwritable_sequence(const std::string& title)
{
    const TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header())
        return false;
    try {
        TestSequenceFileWriter().check(*sequence);
        return false;
    } catch (const TimeNotAfterPrevious& fault) {
        const int row = fault.vector_index;
        _ui->vector_view->setCurrentIndex(_vector_model->index(row, 0));
        DisplayAlert(title, format_message("Row %d: its time, %s, is not after %s, the time of row %d.\n\n"
                                           "The times of the test vectors must increase from row to row.",
                                           row, format_time(sequence->vector(row).time(), 0).c_str(),
                                           format_time(sequence->vector(row - 1).time(), 0).c_str(), row - 1));
    } catch (const Error& error) {
        DisplayAlert(title, "The test sequence would not read back from its file:\n" + error.message);
    }
    return true;
}

void TestSequenceEditor::on_load_button_clicked()
{
    _host.open_test_sequence();
    update_input_output_header();
}

void TestSequenceEditor::on_reload_button_clicked()
{
    _host.reload_test_sequence();
}

void TestSequenceEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TestSequenceEditor::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
}

void TestSequenceEditor::dropEvent(QDropEvent* event)
{
    open_dropped_test_sequence(*event, _host);
}

void TestSequenceEditor::on__edit_in_text_editor_clicked()
{
    edit_in_text_editor();
}

void TestSequenceEditor::edit_in_text_editor()
{
    const TestSequence* sequence = _sequence();
    if (!sequence)
        return;
    const QString program = AppSettings().text(QStringLiteral("preferred_text_editor"));
    if (const std::string found = find_program(program.toUtf8().toStdString()); !found.empty()) {
        start_text_editor(QString::fromStdString(found), QString::fromStdString(sequence->file_path()));
        return;
    }
    if (program.isEmpty())
        DisplayInfo("No Text Editor", "No text editor is set. Choose one as \"Text Editor\" in the preferences.", 500);
    else
        DisplayInfo("No Text Editor",
                    format_message("The text editor '%s' cannot be found. Choose another as \"Text Editor\" in the "
                                   "preferences.",
                                   excerpt_for_message(program.toUtf8().toStdString()).c_str()),
                    500);
    _host.show_preferences();
}

// The path is the editor's one argument, never part of a command line, so
// no character in it can run anything else. The editor is the user's own
// program: it runs on its own, also after this program has ended, and what
// it does is not watched.
void TestSequenceEditor::start_text_editor(const QString& program, const QString& path)
{
    QProcess::startDetached(program, {path});
}

void TestSequenceEditor::on_add_to_tse_button_clicked()
{
    add_signals_to_analyzer();
}

// Names the root circuit lacks, such as the example's placeholders, are
// passed over.
void TestSequenceEditor::add_signals_to_analyzer()
{
    const TestVectorHeader* header = _header();
    const LaidOutCircuit* root = _document.get_root_circuit();
    if (!header || !root)
        return;
    for (int column = 0; column < header->column_count(); ++column) {
        const TestVectorField* field = header->signal_field(column);
        const ColumnSignal signal = field ? ColumnSignal::find(*root, *field) : ColumnSignal{};
        if (signal.port)
            _host.add_port_trace(signal.port);
        else if (signal.net)
            _host.add_net_trace(signal.net);
    }
}

void TestSequenceEditor::on_help_button_clicked()
{
    DisplayInfo("About test vectors",
                "Test vectors are listed here. One can specify one or more inputs (on the left hand side), and zero "
                "or more outputs (on the right hand side).\n\n"
                "The inputs will be set to their specified value, at the specified time. The outputs will be checked "
                "that they agree with their specified values at some time (\u0394T) after the inputs are set.\n\n"
                "Shortcuts:\n"
                "H: set value to high.\n"
                "L: set value to low.\n"
                "U: set value to undefined.\n"
                "X: set output to \"don't care\".\n"
                "Z: set value to hi-z.\n"
                "Space: toggle between H and L.\n"
                "T: jump to time of test vector.\n\n"
                "Also check out the context menus of the cells and the header.",
                500);
}
