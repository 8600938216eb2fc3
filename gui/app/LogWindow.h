#pragma once

#include "LogLevel.h"
#include "MetaTypes.h"
#include "SimLog.h"

#include <QDockWidget>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <deque>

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
// Lines are logged from the simulation worker as well as from the GUI thread;
// `log` only formats and emits, and the view changes only on the GUI thread.
// Lines that arrive within one turn of the event loop are appended together,
// and the view keeps the newest `max_lines`, so that a run that floods the
// log neither freezes the program nor grows without bound.
class LogWindow : public QDockWidget, public SimLog {
    Q_OBJECT

public:
    static constexpr int max_lines = 100000;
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
    void display_log_entry(LogLevel level, QString s);

private slots:
    void on_clear_button_clicked();
    void on_close_button_clicked();

private:
    struct Entry {
        LogLevel level;
        QString text;
    };

    void _append_pending();
    void _route_diagnostics();

    Ui::LogWindow* ui;
    GuiApp* app;
    // Lines received on the GUI thread and not yet in the view, oldest first.
    std::deque<Entry> _pending;
    QTimer _append_timer;
    bool _view_has_lines = false;
};
