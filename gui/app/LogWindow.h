#pragma once

#include "LogLevel.h"
#include "common/MetaTypes.h"
#include "SimLog.h"

#include <QDockWidget>
#include <QString>

#include <cstddef>
#include <deque>
#include <mutex>

class GuiApp;

namespace Ui {
class LogWindow;
}

// The GUI's log sink: a dock with a read-only view of every log line of the
// simulated circuit, coloured by level (info black, warning dark yellow,
// error red, anything else blue). Warnings and errors bring the dock into
// view. While it exists, the library's raw diagnostics come here too, as
// warnings.
//
// Lines are logged from the simulation worker as well as from the GUI thread.
// `log` formats and emits `register_log_entry`, which is connected directly:
// `display_log_entry` runs on the logging thread and only puts the line into
// an inbox, and the view takes the inbox on the GUI thread, in logging order,
// one batch per turn of the event loop. A queued signal per line would post
// one event per line: a run that floods the log would pile up events faster
// than the GUI thread delivers them and hold it in one delivery pass for
// seconds. The inbox and the view keep the newest `max_lines`, so memory
// stays flat however long the run.
class LogWindow : public QDockWidget, public SimLog {
    Q_OBJECT

public:
    static constexpr int max_lines = 100000;
    // Lines appended in one turn of the event loop, which bounds how long the
    // GUI thread is busy with the log before it paints and handles input.
    static constexpr std::size_t lines_per_turn = 5000;
    // Bytes a formatted line may take, its terminating zero included.
    static constexpr std::size_t line_capacity = 4096;

    LogWindow(GuiApp* app, QWidget* parent = nullptr);
    ~LogWindow() override;

    // Any thread.
    void log(LogLevel level, const char* format, va_list args) override TAVRION_PRINTF(3, 0);
    // GUI thread: empties the view, lines not yet shown included.
    void clear() override;

signals:
    void register_log_entry(LogLevel level, QString s);

public slots:
    // Any thread: queues the line for the view.
    void display_log_entry(LogLevel level, QString s);

private slots:
    void on_clear_button_clicked();
    void on_close_button_clicked();

private:
    struct Entry {
        LogLevel level;
        QString text;
    };

    void _append_inbox();
    void _route_diagnostics();

    Ui::LogWindow* ui;
    GuiApp* app;

    std::mutex _inbox_mutex;
    // Lines not yet in the view, oldest first.
    std::deque<Entry> _inbox;
    // Whether a call of _append_inbox is queued.
    bool _append_queued = false;
    // Whether a line in the inbox asks for the dock to be shown.
    bool _show_queued = false;

    // GUI thread only.
    bool _view_has_lines = false;
};
