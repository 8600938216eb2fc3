/*
 * Drives a chain in which a later step redoes the earlier ones: generating first exports, and
 * flashing first exports and assembles. A step hands on a path or a bool, and an empty path or
 * false ends the chain. A missing editor is raised as an Error, which _run_step() turns into a
 * box. Only the programmer outlives its step: its signals come back to handlers that compare their
 * process with _programmer, and _forget_programmer() closes the run so that the next one can
 * start.
 */
#include "tools/JedecFlashWindow.h"

#include "ui_JedecFlashWindow.h"

#include "Error.h"
#include "common/MessageBoxes.h"
#include "common/ShellHost.h"
#include "common/ToolPaths.h"
#include "common/UrlOpener.h"
#include "tools/LogicEditor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const std::string failure_title = "Failire";
const QString device_name = QStringLiteral("ATF22V10CQZ");

QString from_utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Only the last extension counts, in either letter case: "a.PLD" passes, "a.pld.txt" does not.
bool has_pld_suffix(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pld"), Qt::CaseInsensitive) == 0;
}

// The assembler writes the fuse map beside the program under the same base
// name; only the file name's own extension changes, never a folder's.
QString jedec_path_of(const QString& pld_path)
{
    // completeBaseName() drops only the last extension, so "/work/adder.v2.pld" gives
    // "/work/adder.v2.jed".
    const QFileInfo info(pld_path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jed");
}

// The whole output of a program that has ended.
QString decoded(const QByteArray& bytes)
{
    ToolOutputDecoder decoder(false);
    return decoder.decode(bytes) + decoder.finish();
}

} // namespace

JedecFlashWindow::JedecFlashWindow(ShellHost& host, QWidget* parent)
    : QDockWidget(parent), _ui(std::make_unique<Ui_JedecFlashWindow>()), _host(host)
{
    _ui->setupUi(this);
    // The size the form lays down is kept before docking or a restored layout can change it;
    // open_for() uses it as the least size.
    _form_size = size();
}

JedecFlashWindow::~JedecFlashWindow()
{
    // The process would otherwise report its end to a window half gone.
    if (_programmer) {
        _programmer->disconnect(this);
        _programmer->kill();
        _programmer->waitForFinished(1000);
    }
}

// Only the first call can enlarge the window: exchange() clears the flag even when the window is
// docked, so a size the user chooses later is kept. expandedTo() takes the larger width and the
// larger height separately: 200 x 500 against a form of 400 x 300 becomes 400 x 500.
void JedecFlashWindow::open_for(const QString& pld_path, LogicEditor* editor)
{
    _ui->directory_line_edit->setText(pld_path);
    _logic_editor = editor;
    // Made floating while hidden, the window has no size of its own yet; a
    // size restored from the last session may be larger.
    if (std::exchange(_first_open, false) && isFloating())
        resize(size().expandedTo(_form_size));
    show();
    raise();
}

LogicEditor* JedecFlashWindow::logic_editor() const
{
    return _logic_editor;
}

void JedecFlashWindow::hide_with(LogicEditor* editor)
{
    if (_logic_editor == editor)
        hide();
}

QString JedecFlashWindow::pld_path() const
{
    return _ui->directory_line_edit->text();
}

void JedecFlashWindow::log_text(const QString& text)
{
    _log(text, Qt::black);
}

void JedecFlashWindow::log_command(const QString& text)
{
    _log(text, Qt::darkGreen);
}

void JedecFlashWindow::log_error(const QString& text)
{
    _log(text, Qt::red);
}

void JedecFlashWindow::_log(const QString& text, const QColor& colour)
{
    // A tool's last line ends in a line break, which would leave an empty
    // paragraph behind each output.
    QString shown = text;
    // All line feeds at the end go, not just one: "done\n\n" is shown as "done".
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    QTextBrowser& pane = *_ui->textBrowser;
    // A cursor of its own on the document, so that writing does not depend on where the user has
    // put the pane's cursor.
    QTextCursor cursor(pane.document());
    // An empty document already holds one block, and the first text goes into it; a new block
    // there would leave a blank line at the top.
    cursor.movePosition(QTextCursor::End);
    if (!pane.document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.setBlockCharFormat(format);
    // Inserted, not appended as markup: the tools' text is never read as HTML.
    cursor.insertText(shown, format);
    // The maximum is read after the insertion, so that it takes in the new lines.
    pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
}

// For display only: the arguments are joined by spaces without quotes, so a path with a space
// looks like two arguments here, while the process itself is given the list.
void JedecFlashWindow::echo_command(const QString& program, const QStringList& arguments)
{
    QString line = QStringLiteral("$ ") + program + QLatin1Char(' ');
    for (const QString& argument : arguments)
        line += argument + QLatin1Char(' ');
    log_command(line);
}

void JedecFlashWindow::set_buttons_enabled(bool enabled)
{
    _ui->export_button->setEnabled(enabled);
    _ui->generate_jedec_button->setEnabled(enabled);
    _ui->flash_device_button->setEnabled(enabled);
}

// The step runs to its end inside this call, including the wait for the assembler. A programmer
// that the step started is still running when the buttons come back, which is why the flash step
// itself checks for a running one.
void JedecFlashWindow::_run_step(const std::function<void()>& step)
{
    set_buttons_enabled(false);
    try {
        step();
    } catch (const Error& error) {
        DisplayAlert(failure_title, error.message);
    }
    set_buttons_enabled(true);
}

void JedecFlashWindow::on_open_directory_button_clicked()
{
    const QString path = _host.file_dialog(QStringLiteral("Select File..."), QStringLiteral("PLD Files (*.pld)"), 0,
                                               _ui->directory_line_edit->text());
    // An empty path means that no file was chosen, and the field keeps what it had.
    if (!path.isEmpty())
        _ui->directory_line_edit->setText(path);
}

void JedecFlashWindow::on_close_button_clicked()
{
    hide();
}

void JedecFlashWindow::on_export_button_clicked()
{
    _run_step([this] { export_pld(); });
}

void JedecFlashWindow::on_open_file_browser_button_clicked()
{
    const QString path = _ui->directory_line_edit->text();
    if (path.isEmpty())
        return;
    // Only the folder is opened, so the program file itself need not exist yet.
    const QString folder = QFileInfo(path).absolutePath();
    if (!open_url(QUrl::fromLocalFile(folder)))
        log_error(QStringLiteral("Cannot open the folder '%1' in a file browser.").arg(folder));
}

void JedecFlashWindow::on_generate_jedec_button_clicked()
{
    _run_step([this] {
        // An empty path means that nothing was exported, and the assembler is then not started on
        // an older file.
        const QString pld_path = export_pld();
        if (!pld_path.isEmpty())
            run_assembler(pld_path);
    });
}

void JedecFlashWindow::on_flash_device_button_clicked()
{
    _run_step([this] {
        // A new run would also replace the map the running one is reading.
        if (_programmer) {
            log_error(QStringLiteral("The device programmer is still running: wait for it to end before you flash "
                                     "again."));
            return;
        }
        const QString pld_path = export_pld();
        if (pld_path.isEmpty() || !run_assembler(pld_path))
            return;
        const QString jed_path = jedec_path_of(pld_path);
        // A good end of the assembler does not prove that the map is where it is expected. As
        // run_assembler() removed the old one first, a file found here comes from this run.
        if (!QFileInfo(jed_path).isFile()) {
            log_error(QStringLiteral("Can't find JEDEC file '%1'").arg(jed_path));
            return;
        }
        run_programmer(jed_path);
    });
}

void JedecFlashWindow::on_clear_button_clicked()
{
    _ui->textBrowser->clear();
}

// Asks for the editor before it asks for a file, so that the user does not choose a path for a
// program that cannot be written. Errors about the editor are thrown; errors about the file are
// logged and give an empty path.
QString JedecFlashWindow::export_pld()
{
    const Error no_editor("No logic editor is open for this window.");
    if (!_logic_editor)
        throw no_editor;
    if (_ui->directory_line_edit->text().isEmpty())
        on_open_directory_button_clicked();
    // The editor may have closed while the file dialog was open.
    LogicEditor* editor = _logic_editor;
    if (!editor)
        throw no_editor;
    // Read again, because the dialog may just have filled it. If it is still empty the user made
    // no choice, which is not reported as an error.
    const QString field = _ui->directory_line_edit->text();
    if (field.isEmpty())
        return QString();
    // Absolute, so that it names the same file for the programmer, which
    // runs in its own folder, and can never be taken for an option.
    const QString path = QFileInfo(field).absoluteFilePath();
    // Tested before anything is written, so a refused name leaves the disk as it was.
    if (!has_pld_suffix(path)) {
        log_error(QStringLiteral("The program file '%1' must end in \".pld\": the fuse map is written beside it as "
                                 "\".jed\".")
                      .arg(path));
        return QString();
    }
    const QString failed = QStringLiteral("*** ERROR: writing failed, reason: '%1'");
    // Caught here and not left to _run_step(), so that a failed write is reported in the pane
    // instead of a box and ends the chain through the empty path.
    try {
        editor->write_pld_file(path.toStdString());
    } catch (const Error& error) {
        log_text(failed.arg(from_utf8(error.message)));
        return QString();
    }
    // With an error_code, file_size() reports a failure through it instead of throwing a
    // filesystem_error, which _run_step() does not catch.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path.toStdString()), error);
    if (error) {
        log_text(failed.arg(QString::fromLocal8Bit(error.message().c_str())));
        return QString();
    }
    if (size == 0) {
        log_text(QStringLiteral("*** ERROR: writing failed, file size 0!"));
        return QString();
    }
    // The path is filled in last, so a "%1" inside a file name is not searched for and replaced.
    log_text(QStringLiteral("Success: wrote %1 bytes to file '%2'").arg(size).arg(path));
    return path;
}

bool JedecFlashWindow::run_assembler(const QString& pld_path)
{
    const QString program = from_utf8(get_galette_path());
    // A map left by an earlier run must never pass for this run's.
    const QString jed_path = jedec_path_of(pld_path);
    QFile old_map(jed_path);
    // exists() follows a link, so a link whose target is gone counts as missing; isSymLink()
    // catches that case. If the old map cannot be removed, the assembler is not started at all.
    if ((old_map.exists() || QFileInfo(jed_path).isSymLink()) && !old_map.remove()) {
        log_error(QStringLiteral("Cannot remove the old JEDEC file '%1': %2").arg(jed_path, old_map.errorString()));
        return false;
    }

    QProcess process;
    const QStringList arguments{pld_path};
    echo_command(program, arguments);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(_assembler_time_limit)) {
        log_error(QStringLiteral("Cannot start '%1': %2").arg(program, process.errorString()));
        return false;
    }
    // One limit covers both the start and the run: if starting took 200 of 30000 ms, 29800 are
    // left. At least 1 is passed, since waitForFinished() takes -1 to mean no limit.
    const int left = int(std::max<qint64>(1, _assembler_time_limit - clock.elapsed()));
    bool timed_out = false;
    // waitForFinished() also gives false for a process that has already ended, so only the state
    // tells a real time-out.
    if (!process.waitForFinished(left) && process.state() != QProcess::NotRunning) {
        timed_out = true;
        process.kill();
        process.waitForFinished();
    }
    // Read whatever the outcome, so that the tool's own words stand in the pane before the verdict
    // on the run.
    const QByteArray errors = process.readAllStandardError();
    const QByteArray output = process.readAllStandardOutput();
    if (!errors.isEmpty())
        log_error(decoded(errors));
    if (!output.isEmpty())
        log_text(decoded(output));
    // A killed process reports a crash exit, so the time-out has to be handled before the crash
    // test below.
    if (timed_out) {
        log_error(QStringLiteral("The assembler did not end within %1 ms and was stopped.").arg(_assembler_time_limit));
        return false;
    }
    // Tested before the exit code, which has no meaning after a crash.
    if (process.exitStatus() == QProcess::CrashExit) {
        log_error(QStringLiteral("The assembler crashed."));
        return false;
    }
    if (process.exitCode() != 0) {
        log_error(QStringLiteral("The assembler ended with exit code %1.").arg(process.exitCode()));
        return false;
    }
    // Output counts against the run even with exit code 0. It was logged above, so no further
    // message is added.
    if (!errors.isEmpty() || !output.isEmpty())
        return false;
    log_text(QStringLiteral("Success: JEDEC files were generated from '%1'.").arg(pld_path));
    return true;
}

void JedecFlashWindow::run_programmer(const QString& jed_path)
{
    const QString program = from_utf8(get_minipro_path());
    const QStringList arguments{QStringLiteral("-p"), device_name, QStringLiteral("-w"), jed_path};
    echo_command(program, arguments);

    auto* process = new QProcess(this);
    // Remembered before start(), because the handlers ignore a process that is not _programmer,
    // and a failure to start may be signalled at once.
    _programmer = process;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] { read_programmer_output(process); });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] { read_programmer_errors(process); });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process](int, QProcess::ExitStatus status) { programmer_finished(process, status); });
    // A process that never started sends no finished signal, so this is the only end such a run
    // has. A crash is followed by finished and is left to that handler.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            _programmer_failed_to_start(process);
    });
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    process->start(program, arguments);
}

void JedecFlashWindow::read_programmer_output(QProcess* process)
{
    if (process != _programmer)
        return;
    // The decoder keeps its state from one read to the next, so each stream needs its own for the
    // whole run. An empty result is skipped, as logging it would add a blank paragraph.
    const QString text = _programmer_output.decode(process->readAllStandardOutput());
    if (!text.isEmpty())
        log_text(text);
}

void JedecFlashWindow::read_programmer_errors(QProcess* process)
{
    if (process != _programmer)
        return;
    const QString text = _programmer_errors.decode(process->readAllStandardError());
    if (!text.isEmpty())
        log_error(text);
}

void JedecFlashWindow::programmer_finished(QProcess* process, QProcess::ExitStatus status)
{
    if (process != _programmer)
        return;
    // Both streams are read once more while the process is still the remembered one; after
    // _forget_programmer() these two calls would return without reading.
    read_programmer_output(process);
    read_programmer_errors(process);
    _forget_programmer();
    // The box comes after the run was forgotten, so is_programming() is already false while it is
    // shown.
    if (status == QProcess::CrashExit)
        DisplayError("Crash", "The minipro executable unforunately crashed.");
}

void JedecFlashWindow::_programmer_failed_to_start(QProcess* process)
{
    if (process != _programmer)
        return;
    // The process is asked for its name and error before _forget_programmer() lets go of it.
    log_error(QStringLiteral("Cannot start '%1': %2").arg(process->program(), process->errorString()));
    _forget_programmer();
}

void JedecFlashWindow::_forget_programmer()
{
    if (const QString rest = _programmer_output.finish(); !rest.isEmpty())
        log_text(rest);
    if (const QString rest = _programmer_errors.finish(); !rest.isEmpty())
        log_error(rest);
    _programmer->disconnect(this);
    // Its signal is being delivered.
    _programmer->deleteLater();
    // From here on a new run may start, even though the old process object is deleted only later
    // by the event loop.
    _programmer = nullptr;
}
