#pragma once

#include "tools/ToolOutputDecoder.h"

#include <QDockWidget>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ShellHost;
class LogicEditor;
class Ui_JedecFlashWindow;

// The window that takes a logic editor's program to a real device in three
// steps: Export writes the ".pld" file, Generate JEDEC runs the outside GAL
// assembler on it, which writes the ".jed" fuse map beside it, and Flash
// Device runs the outside programmer to write that map into an ATF22V10C.
// Every step reports in the output pane: commands in dark green, errors in
// red, everything else in black.
//
// Both programs are found through the tool paths and get argument lists,
// never a shell line, with absolute paths, so that no file name can pass
// for an option and the programmer, which runs in its own folder, reads the
// file the assembler wrote. The assembler is waited for, within a time
// limit; the programmer runs on while the window is used, one run at a time.
class JedecFlashWindow : public QDockWidget {
    Q_OBJECT

public:
    JedecFlashWindow(ShellHost& host, QWidget* parent);
    ~JedecFlashWindow() override;

    // Puts the path into the field, takes the editor whose program is
    // exported, and shows the window. Each call replaces both.
    void open_for(const QString& pld_path, LogicEditor* editor);
    // The editor of the last open_for; null before it and once that editor
    // is gone.
    LogicEditor* logic_editor() const;
    // Hidden with the editor it works for; another editor's leaves it.
    void hide_with(LogicEditor* editor);
    // The path as the field holds it.
    QString pld_path() const;

    // Each writes the text as a new paragraph of the pane, as plain text,
    // and scrolls to it.
    void log_text(const QString& text);
    void log_command(const QString& text);
    void log_error(const QString& text);

    // How long a step waits for the assembler before it stops it; 30 s
    // unless a test wants less.
    void set_assembler_time_limit(int milliseconds) { _assembler_time_limit = milliseconds; }
    // From the programmer's start until it has ended or failed to start.
    bool is_programming() const { return !_programmer.isNull(); }

public slots:
    void on_open_directory_button_clicked();
    void on_close_button_clicked();
    void on_export_button_clicked();
    void on_open_file_browser_button_clicked();
    void on_generate_jedec_button_clicked();
    void on_flash_device_button_clicked();
    void on_clear_button_clicked();

private:
    void _log(const QString& text, const QColor& colour);
    void echo_command(const QString& program, const QStringList& arguments);
    void set_buttons_enabled(bool enabled);
    // Runs one step with the step buttons off; an Error is shown in a box.
    void _run_step(const std::function<void()>& step);
    // Writes the editor's program to the file of the field and gives its
    // absolute path; empty when the user cancelled the file choice or the
    // write failed, which has been logged.
    QString export_pld();
    // True when the assembler ran in time, ended well and printed nothing.
    bool run_assembler(const QString& pld_path);
    // Starts the programmer on the fuse map without waiting for it.
    void run_programmer(const QString& jed_path);

    // The handlers of one programmer run; each acts only while that run's
    // process is the one the window remembers.
    void read_programmer_output(QProcess* process);
    void read_programmer_errors(QProcess* process);
    void programmer_finished(QProcess* process, QProcess::ExitStatus status);
    void _programmer_failed_to_start(QProcess* process);
    // Logs what the ended run left in its streams and releases its process.
    void _forget_programmer();

    std::unique_ptr<Ui_JedecFlashWindow> _ui;
    ShellHost& _host;
    QPointer<LogicEditor> _logic_editor;
    QPointer<QProcess> _programmer;
    ToolOutputDecoder _programmer_output{false};
    ToolOutputDecoder _programmer_errors{true};
    int _assembler_time_limit = 30000;
    QSize _form_size;
    bool _first_open = true;
};
